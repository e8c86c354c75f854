#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

// The account information the phone page keeps current: asked for every
// minute while logged in (with the remote phone list, through refreshDue),
// and on request of a phone window, which then gets its video address again
// once the answer is in.
class AccountInfoRefresh : public QObject
{
    Q_OBJECT
public:
    // page: where a failure's message box shows.
    explicit AccountInfoRefresh(QWidget *page);

    // On the GUI thread; waitingWindow names the phone window that waits, if any.
    void query(const QString &waitingWindow);
    void onReply(QNetworkReply *reply);
    void startTimer() { m_accountRefreshTimer.start(); }
    QNetworkAccessManager *network() const { return m_userInfoNetwork; }

signals:
    // The minute is up and a user is logged in.
    void refreshDue();

private:
    QWidget *m_page;
    QNetworkAccessManager *m_userInfoNetwork;
    QTimer m_accountRefreshTimer;
    QStringList m_waitingWindows;
};
