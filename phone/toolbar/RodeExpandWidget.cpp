#include "toolbar/RodeExpandWidget.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ToolbarItems.h"
#include "toolbar/TipToolButton.h"

#include <QAction>
#include <QCloseEvent>
#include <QPointer>
#include <QVBoxLayout>

RodeExpandWidget::RodeExpandWidget(const QList<QAction *> &toolbarActions, MainWindow *window)
    : QWidget(window, Qt::Tool | Qt::FramelessWindowHint)
    , m_window(window)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("RodeExpandWidget"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    // First the configured items the toolbar has no room for, in toolbar
    // order, then the hidden list in its own order.
    for (QAction *action : toolbarActions) {
        const ToolbarItem *item = toolbarItemNamed(action->objectName());
        if (item && !action->isVisible() && toolbarItemSupported(*item))
            addItem(action);
    }
    const QString hidden = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::ToolbarSetting::hidden).toString();
    for (int id : parseToolbarIds(hidden)) {
        const ToolbarItem *item = toolbarItem(id);
        if (item && toolbarItemSupported(*item))
            addItem(window->toolbarAction(QLatin1String(item->actionName)));
    }
}

void RodeExpandWidget::addItem(QAction *action)
{
    if (!action || m_names.contains(action->objectName()))
        return;
    m_names << action->objectName();
    const QStringList tips = action->property("tips").toStringList();
    auto *button = new TipToolButton(this);
    button->setObjectName(action->objectName());
    button->setProperty("status", action->property("status"));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(action->icon());
    button->setButtonText(tips.value(2).isEmpty() ? tips.value(0) : tips.value(2));
    button->setTipText(tips.value(0), tips.value(1));
    const VMInfo *info = VMInfo::get();
    if (info)
        button->setFixedHeight(info->buttonSizeDefault);
    const MainWindow::ToolbarSlot slot = m_window->toolbarActionSlots().value(action);
    QPointer<MainWindow> window(m_window);
    connect(button, &QAbstractButton::clicked, this, [this, window, slot] {
        close();
        if (window && slot)
            (window.data()->*slot)();
    });
    m_layout->addWidget(button);
}

QStringList RodeExpandWidget::itemNames() const
{
    return m_names;
}

void RodeExpandWidget::popupBeside(QPoint top, QPoint bottom)
{
    setFixedSize(sizeHint());
    const VMInfo *info = VMInfo::get();
    const int toolbarWidth = info ? info->toolbarSize : 0;
    QPoint at(m_window->width() - width() - toolbarWidth, top.y());
    if (at.y() + height() > m_window->height()) {
        at.setY(bottom.y() - height() + 1);
        if (at.y() < 0)
            at.setY((m_window->height() - height()) / 2);
    }
    move(m_window->mapToGlobal(at));
    show();
}

void RodeExpandWidget::onCloseWidget()
{
    close();
}

void RodeExpandWidget::onMouseClickGlobal(QPoint globalPos, Qt::MouseButtons btn)
{
    if ((btn & Qt::LeftButton) && !frameGeometry().contains(globalPos))
        close();
}

void RodeExpandWidget::closeEvent(QCloseEvent *event)
{
    emit sigAboutToDestroy();
    QWidget::closeEvent(event);
}
