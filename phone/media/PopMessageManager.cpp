/*
 * Creates, stacks and removes the tray pop-ups, with one slot for each kind. A message fills or
 * reuses its kind's widget, marks it as pending and has the whole stack laid out again, which
 * shows the pending one and slides the others into place. When a pop-up reports that it is hidden,
 * it leaves the stack, is deleted and the rest close the gap. The boss key closes them all and
 * blocks new ones until it is restored.
 */
#include "media/PopMessageManager.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "input/InputHost.h"
#include "media/CustomizeToolTipEx.h"
#include "media/TrayMessageWidget.h"
#include "media/TrayOpenFolderWidget.h"
#include "widgets/WindowHelpers.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

namespace {
const int kMoveMs = 300;
}

PopMessageManager *PopMessageManager::instance()
{
    static PopMessageManager *manager = new PopMessageManager;
    return manager;
}

PopMessageManager::PopMessageManager()
    : m_tip(new CustomizeToolTipEx)
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    // The slots are given by name as text, so renaming one means changing it here too.
    bus->registerModuleMessage("BOSS_KEY_ACTIVATED", "slotBossKeyActivated", this);
    bus->registerModuleMessage("BOSS_KEY_RESTORED", "slotBossKeyRestored", this);
}

TrayWidget *PopMessageManager::createTrayWidget(int kind)
{
    // Each kind below kKinds needs a class here, since showTrayMessage() uses the result without a
    // null test.
    if (kind == 0)
        return new TrayMessageWidget;
    if (kind == 1)
        return new TrayOpenFolderWidget;
    return nullptr;
}

TrayWidget *PopMessageManager::trayWidget(int kind) const
{
    return kind >= 0 && kind < kKinds ? m_widgets[kind].data() : nullptr;
}

QList<TrayWidget *> PopMessageManager::stack() const
{
    QList<TrayWidget *> widgets;
    for (const QPointer<TrayWidget> &widget : m_stack) {
        if (widget)
            widgets << widget.data();
    }
    return widgets;
}

void PopMessageManager::showTrayMessage(int kind, const QString &title, const QString &content)
{
    // A message that comes at such a time is dropped, not kept for later.
    if (m_bossKey || g_isBackground || kind < 0 || kind >= kKinds)
        return;
    if (!m_widgets[kind]) {
        m_widgets[kind] = createTrayWidget(kind);
        connect(m_widgets[kind], &TrayWidget::onWidgetHide, this, &PopMessageManager::onMessageWidgetHide);
    }
    TrayWidget *widget = m_widgets[kind];
    widget->setMessage(title, content);
    // A pop-up already on screen keeps its place in the stack; only its texts and life are
    // renewed.
    if (widget->isHidden() && !m_stack.contains(widget))
        m_stack << widget;
    m_pending = widget;
    arrangeMessages();
}

void PopMessageManager::arrangeMessages()
{
    const double s = gScale;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (QWidget *window = phoneWindowHost() ? phoneWindowHost()->windowWidget() : nullptr) {
        const QRect frame = window->frameGeometry();
        // The centre of the window decides when it spans two screens.
        screen = currentScreen(QPoint((frame.left() + frame.right()) / 2, (frame.top() + frame.bottom()) / 2));
    }
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int x = area.x() + area.width() - int(15 * s) - int(300 * s);
    int base = area.y() + area.height() - int(15 * s);
    // At scale 1 on an area of 1920 by 1040 from the origin, x is 1605 and base 1025. A first
    // pop-up 96 high gets y 929, base drops to 919, and a second of that height gets y 823.
    for (TrayWidget *widget : stack()) {
        const int height = widget->popupHeight();
        const int y = base - height;
        // Only the pop-up with the new message goes through showAt(), which restarts its life; the
        // others just move.
        if (widget == m_pending) {
            widget->showAt(x, y, widget->isHidden());
            m_pending = nullptr;
        } else {
            // A move still under way gives way to the new one.
            for (QPropertyAnimation *running : widget->findChildren<QPropertyAnimation *>()) {
                // Slides of xAndWidth are children of the widget too and must keep running.
                if (running->propertyName() == "pos")
                    running->stop();
            }
            auto *move = new QPropertyAnimation(widget, "pos", widget);
            move->setDuration(kMoveMs);
            move->setEasingCurve(QEasingCurve::InOutCubic);
            move->setStartValue(widget->pos());
            move->setEndValue(QPoint(x, y));
            move->start(QAbstractAnimation::DeleteWhenStopped);
        }
        base -= height + int(10 * s);
    }
}

void PopMessageManager::onMessageWidgetHide()
{
    auto *widget = qobject_cast<TrayWidget *>(sender());
    if (!widget)
        return;
    m_stack.removeAll(widget);
    for (QPointer<TrayWidget> &slot : m_widgets) {
        if (slot == widget) {
            // Deletion waits for the event loop, because the widget is still inside the method
            // that emitted the signal. The slot is emptied at once, so the next message builds a
            // new widget.
            widget->deleteLater();
            slot = nullptr;
        }
    }
    arrangeMessages();
}

void PopMessageManager::slotBossKeyActivated(QVariant *)
{
    // Set before closing, so nothing new can show meanwhile. Each close comes back through
    // onMessageWidgetHide(), which empties the slot but leaves the array's size alone.
    m_bossKey = true;
    for (const QPointer<TrayWidget> &widget : m_widgets) {
        if (widget)
            widget->onBtnClose();
    }
}

void PopMessageManager::slotBossKeyRestored(QVariant *)
{
    // Pop-ups closed by the boss key do not return.
    m_bossKey = false;
}
