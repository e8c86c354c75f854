#include "mainwindow/MessageNotice.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "messages/MsgBoxData.h"
#include "messages/MsgBoxDialog.h"
#include "phone_model/UserManager.h"
#include "platform/ForegroundWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QStyle>

namespace {
// How long after the last message download a return to the console asks again.
constexpr qint64 kMessageRefreshMs = 10800000;
} // namespace

bool MessageNotice::loggedIn()
{
    return !UserManager::getInstance()->username.isEmpty();
}

MessageNotice::MessageNotice(QWidget *window, QPushButton *newsButton)
    : QObject(window)
    , m_window(window)
    , m_newsButton(newsButton)
{
    connect(MsgBoxData::getInstance(), &MsgBoxData::emitMsgDataDownloaded, this,
            &MessageNotice::onDownloaded);
    // A notice played after the download is a new unread message.
    connect(MsgBoxData::getInstance(), &MsgBoxData::localMessagesChanged, this,
            [this] { setUnread(MsgBoxData::getInstance()->hasUnreadNotice()); });
}

void MessageNotice::onDownloaded()
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::lastquerymsg,
                                             QDateTime::currentMSecsSinceEpoch());
    setUnread(MsgBoxData::getInstance()->hasUnreadNotice());
}

void MessageNotice::setUnread(bool unread)
{
    m_newsButton->setProperty("notifyMode", unread ? QStringLiteral("1") : QStringLiteral("0"));
    QApplication::style()->polish(m_newsButton);
}

void MessageNotice::setAllRead()
{
    m_newsButton->setProperty("notifyMode", 0);
    QApplication::style()->polish(m_newsButton);
}

void MessageNotice::openMessages()
{
    if (!loggedIn()) {
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("REQUEST_USER_LOGIN", nullptr);
        return;
    }
    if (!m_msgBoxDialog) {
        m_msgBoxDialog = new MsgBoxDialog(m_window);
        connect(m_msgBoxDialog, &MsgBoxDialog::allMsgRead, this, &MessageNotice::allMsgRead);
    }
    m_msgBoxDialog->reloadMessages();
    m_msgBoxDialog->show();
    m_msgBoxDialog->raise();
}

void MessageNotice::windowActivated()
{
    if (!loggedIn())
        return;
    const qint64 foreground = ForegroundWindow::instance()->processId();
    if (foreground != m_lastForegroundProcess) {
        m_lastForegroundProcess = foreground;
        const qint64 last
            = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::lastquerymsg).toLongLong();
        if (last == 0 || QDateTime::currentMSecsSinceEpoch() - last >= kMessageRefreshMs)
            refreshIfForeground();
    }
}

void MessageNotice::windowDeactivated()
{
    if (loggedIn())
        m_lastForegroundProcess = ForegroundWindow::instance()->processId();
}

void MessageNotice::refreshIfForeground()
{
    if (loggedIn() && ForegroundWindow::instance()->processId() == QCoreApplication::applicationPid())
        MsgBoxData::getInstance()->initMsgBoxData();
}

void MessageNotice::hideMessages()
{
    if (m_msgBoxDialog)
        m_msgBoxDialog->hide();
}
