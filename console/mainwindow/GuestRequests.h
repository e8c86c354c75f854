#pragma once

#include <QObject>
#include <QString>

class QPushButton;
class QWidget;
class RodeMsgBox;

// What a phone's guest asks of the account holder, and what the console
// asks of the service for it: the remote-assistance question and the
// migration of a phone out of (or back into) the account. Each ends with the
// remote phone list refreshed.
class GuestRequests : public QObject
{
    Q_OBJECT
public:
    explicit GuestRequests(QWidget *window);

    void askRemoteAssistance(const QString &strUuid);
    // action: "outmigration" or "restore".
    void requestMigration(const QString &action, const QString &strUuid);

private:
    void onGuestActionReply(const QByteArray &body);

    QWidget *m_window;
    RodeMsgBox *m_remoteAssistanceBox = nullptr;
    QPushButton *m_remoteAssistanceOk = nullptr;
    QPushButton *m_remoteAssistanceCancel = nullptr;
};
