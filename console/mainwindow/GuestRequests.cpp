/*
 * Puts a guest's remote-assistance question to the user and sends the service both that answer and
 * the migration actions for a phone. Requests go out through ModifyGuestService::addRequest, and
 * ClientManager is told to quit the phone's client when assistance is accepted or a migration is
 * asked for. The assistance reply is handed to RemoteListRefresh::afterReply, while a migration
 * reply returns to onGuestActionReply, which posts the list refresh or shows an error. One
 * assistance box is built with the object and reused for each question.
 */
#include "mainwindow/GuestRequests.h"

#include "bus/MessageCenter.h"
#include "phone_model/RemoteListRefresh.h"
#include "shell/ConsoleUtils.h"
#include "shell/ServiceResultCodes.h"
#include "util/OwnerThread.h"
#include "web_api/ModifyGuestService.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeTitleWidget.h"
#include "windowlink/ClientManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>

GuestRequests::GuestRequests(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_remoteAssistanceBox
        = new RodeMsgBox(QCoreApplication::translate("MainWindow", "Tips_AreYouWantToQueryRemoteAssistance")
                             .arg(QStringLiteral("00000000")),
                         0, window);
    m_remoteAssistanceBox->getTitleButton(DIALOG_BUTTON_CLOSE)->hide();
    m_remoteAssistanceOk = m_remoteAssistanceBox->addButton(
        QCoreApplication::translate("MainWindow", "Btn_OK"), true, false, true);
    m_remoteAssistanceCancel = m_remoteAssistanceBox->addButton(
        QCoreApplication::translate("MainWindow", "Btn_Cancel"), false, false, true);
}

void GuestRequests::askRemoteAssistance(const QString &strUuid)
{
    // exec() below runs its own event loop, so another question can arrive while the box is open.
    // It ends here, because changing the text would swap the phone under the user's pointer.
    if (m_remoteAssistanceBox->isVisible())
        return;
    m_remoteAssistanceBox->setText(
        QCoreApplication::translate("MainWindow", "Tips_AreYouWantToQueryRemoteAssistance").arg(strUuid));
    m_remoteAssistanceBox->adjustSize();
    m_remoteAssistanceBox->exec();
    // Only the OK button counts as consent. Any other value of clickedButton() sends
    // "cancelassistance" and leaves the client running.
    const bool accepted = m_remoteAssistanceBox->clickedButton() == m_remoteAssistanceOk;
    if (accepted)
        ClientManager::getInstance()->quitClient(strUuid);
    ModifyGuestService::getInstance()->addRequest(
        accepted ? QStringLiteral("acceptassistance") : QStringLiteral("cancelassistance"), strUuid,
        QString(), QString(), RemoteListRefresh::afterReply);
}

void GuestRequests::requestMigration(const QString &action, const QString &strUuid)
{
    // The reply may come after this object is gone. The guard is tested inside the call given to
    // onGuiThread, right before the member is used, not when the reply arrives.
    QPointer<GuestRequests> self(this);
    ModifyGuestService::getInstance()->addRequest(action, strUuid, QString(), QString(),
                                                  [self](const QByteArray &body) {
                                                      qDebug() << "phone migration reply" << body;
                                                      onGuiThread([self, body] {
                                                          if (self)
                                                              self->onGuestActionReply(body);
                                                      });
                                                  });
    ClientManager::getInstance()->quitClient(strUuid);
}

void GuestRequests::onGuestActionReply(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return;
    // A missing or non-numeric rc becomes 0 and counts as success: {} refreshes the list just as
    // {"rc":0} does, while {"rc":5} goes on to the checks below.
    const int rc = document.object().value(QLatin1String("rc")).toInt(0);
    if (rc == 0) {
        MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
        return;
    }
    // A code that checkSessionError takes as its own ends here, so the user doesn't get a second
    // box for it.
    if (checkSessionError(rc))
        return;
    RodeMsgBox box(errorCodeText(rc), 0, m_window);
    box.addButton(QCoreApplication::translate("MainWindow", "Btn_OK"), true, false, true);
    box.exec();
}
