#include "toolbar/RodeExpandWidget.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "input/InputHost.h"
#include "mainwindow/ToolbarItems.h"
#include "media/CustomizeToolTipEx.h"
#include "media/PopMessageManager.h"
#include "toolbar/FlowLayout.h"
#include "toolbar/TipToolButtonEx.h"
#include "widgets/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>

#include <algorithm>

namespace {
const int kItemsPerColumn = 6;

bool isEscape(const QEvent *event)
{
    return static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape;
}
} // namespace

RodeExpandWidget::RodeExpandWidget(const QList<QAction *> &toolbarActions, QWidget *window)
    : QWidget(window)
    , m_toolbarActions(toolbarActions)
    , m_window(window)
    , m_host(dynamic_cast<InputHost *>(window))
    , m_layout(new Ziroza::FlowLayout(this, Ziroza::FlowLayout::ColumnFlow, Ziroza::FlowLayout::FromLeft,
                                      kItemsPerColumn, 0, 0, 0))
{
    setObjectName(QStringLiteral("RodeExpandWidget"));
    const VMInfo *info = VMInfo::get();
    const double s = gScale;
    const QSize itemSize(info ? info->toolbarSize : int(39 * s), info ? info->buttonSize : int(37 * s));
    m_layout->setItemSize(itemSize);

    const QList<QAction *> bound = m_host ? m_host->boundToolbarActions() : QList<QAction *>();
    QList<QAction *> remaining = bound;
    // What the phone cannot do stays out of the panel, as it stays off the
    // toolbar; the system keys live on the toolbar only.
    QStringList excluded{QStringLiteral("actionHome"), QStringLiteral("actionRecentapp"), QStringLiteral("actionBack")};
    for (int id = 0; id < kToolbarItemCount; ++id) {
        const ToolbarItem *item = toolbarItem(id);
        if (!toolbarItemSupported(*item))
            excluded << QLatin1String(item->actionName);
    }

    for (QAction *action : m_toolbarActions) {
        if (!bound.contains(action))
            continue;
        remaining.removeAll(action);
        if (!action->isVisible() && !excluded.contains(action->objectName()))
            addButton(action);
    }

    QList<QAction *> rest = remaining;
    const QList<QAction *> ordered = orderedActions(rest);
    for (QAction *action : ordered)
        rest.removeAll(action);
    std::sort(rest.begin(), rest.end(),
              [](const QAction *a, const QAction *b) { return a->objectName() < b->objectName(); });
    for (QAction *action : ordered + rest) {
        if (!excluded.contains(action->objectName()))
            addButton(action);
    }
    addEditButton();
    // Unlike the toolbar the panel may grow: its columns are as wide as the
    // widest label needs, up to half as wide again as the toolbar, so that
    // every label reads in the same size and none ("Resolution") is shrunk
    // beside its neighbours. Only a label longer than that still shrinks.
    int widest = 0;
    for (TipToolButton *button : findChildren<TipToolButton *>())
        widest = qMax(widest, button->naturalTextWidth() + 2 * TipToolButton::labelMargin());
    m_layout->setItemSize(QSize(qBound(itemSize.width(), widest, itemSize.width() * 3 / 2), itemSize.height()));

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    // A window of its own: the task switcher names it by this, not by the program.
    setWindowTitle(QCoreApplication::translate("MainWindow", "ToolTip_More"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    qApp->installEventFilter(this);
}

QList<QAction *> RodeExpandWidget::orderedActions(const QList<QAction *> &actions)
{
    RodeConfig *config = RodeConfig::getInstance();
    QString text = config->getRodeConfig(ConfigKeys::ToolbarSetting::base).toString().trimmed();
    if (!text.endsWith(QLatin1Char(',')))
        text += QLatin1Char(',');
    text += config->getRodeConfig(ConfigKeys::ToolbarSetting::hidden).toString();

    QList<QAction *> ordered;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const ToolbarItem *item = toolbarItem(part.toInt(&ok, 10));
        if (!ok || !item)
            continue;
        const QLatin1String name(item->actionName);
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [name](const QAction *action) { return action->objectName() == name; });
        if (found != actions.end())
            ordered << *found;
    }
    return ordered;
}

void RodeExpandWidget::addButton(QAction *action)
{
    // Stored lists may repeat an id; the panel offers each item once.
    if (m_names.contains(action->objectName()))
        return;
    const QStringList tips = action->property("tips").toStringList();
    auto *button = new TipToolButtonEx;
    button->setObjectName(action->objectName());
    button->setProperty("status", action->property("status"));
    button->setTipText(tips.value(0), tips.value(1));
    button->setButtonText(tips.value(2));
    if (m_host && m_host->boundToolbarActions().contains(action)) {
        InputHost *host = m_host;
        connect(button, &QAbstractButton::clicked, m_window, [host, action] { host->triggerToolbarAction(action); });
    }
    m_layout->addWidget(button);
    m_names << action->objectName();
}

void RodeExpandWidget::addEditButton()
{
    auto *button = new TipToolButtonEx;
    button->setObjectName(QStringLiteral("actionMoreMenu"));
    button->setTipText(tr("ToolTip_Add"), QString());
    button->setButtonText(tr("ToolBtn_Add"));
    InputHost *host = m_host;
    connect(button, &QAbstractButton::clicked, m_window, [host] {
        if (host)
            host->editToolbar();
    });
    m_layout->addWidget(button);
    m_names << button->objectName();
}

QStringList RodeExpandWidget::itemNames() const
{
    return m_names;
}

void RodeExpandWidget::popupBeside(QPoint buttonTop, QPoint belowButton)
{
    setFixedSize(sizeHint());
    if (m_window) {
        const int w = m_window->width();
        const int h = m_window->height();
        const VMInfo *info = VMInfo::get();
        const int toolbarWidth = info ? info->toolbarSize : int(39 * gScale);
        const int x = w - width() - toolbarWidth;
        int y = buttonTop.y();
        if (buttonTop.y() + height() > h - 1) {
            if (belowButton.y() - height() >= 0)
                y = belowButton.y() - height() + 1;
            else
                y = (h - height()) / 2;
        }
        QPoint at = m_window->mapToGlobal(QPoint(x, y));
        // A small window near the screen's edge must not push the panel off it.
        if (QScreen *screen = currentScreen(m_window->mapToGlobal(QPoint(x + width(), buttonTop.y()))))
            at = keptInside(QRect(at, size()), screen->availableGeometry());
        move(at);
    }
    show();
}

void RodeExpandWidget::onCloseWidget()
{
    close();
}

void RodeExpandWidget::onMouseClickGlobal(QPoint globalPos, Qt::MouseButtons btn)
{
    if ((btn & Qt::LeftButton) && !QRect(0, 0, width(), height()).contains(mapFromGlobal(globalPos)))
        close();
}

bool RodeExpandWidget::tipShown() const
{
    return PopMessageManager::instance()->sharedTip()->isVisible();
}

bool RodeExpandWidget::event(QEvent *event)
{
    // Hiding the panel on Esc deactivates it; it lives on until the release,
    // which must not reach the phone.
    if (event->type() == QEvent::WindowDeactivate && !m_closed && !m_escapeDown && !tipShown())
        close();
    return QWidget::event(event);
}

bool RodeExpandWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Esc belongs to the open panel, not to a window shortcut.
        if ((isVisible() || m_escapeDown) && isEscape(event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (isEscape(event) && (isVisible() || m_escapeDown)) {
            hide();
            m_escapeDown = true;
            return true;
        }
        if (m_escapeDown)
            close();
        break;
    case QEvent::KeyRelease:
        if (m_escapeDown && isEscape(event)) {
            if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
                close();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        if (m_escapeDown) {
            close();
            break;
        }
        // Presses on the main window come through its own signal.
        auto *widget = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
        auto *press = static_cast<QMouseEvent *>(event);
        if (widget && widget->window() != this && widget->window() != m_window && isVisible())
            onMouseClickGlobal(press->globalPos(), press->button());
        break;
    }
    case QEvent::ApplicationStateChange:
        // Creating the panel's window hands on states from before it showed.
        if (isVisible() && !m_escapeDown && !tipShown()
            && static_cast<QApplicationStateChangeEvent *>(event)->applicationState() != Qt::ApplicationActive)
            close();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void RodeExpandWidget::closeEvent(QCloseEvent *event)
{
    // A closed panel waits for its deletion and may still be deactivated;
    // the window must not forget a newer panel for it.
    if (!m_closed) {
        m_closed = true;
        qApp->removeEventFilter(this);
        emit sigAboutToDestroy();
    }
    QWidget::closeEvent(event);
}

void RodeExpandWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
