#pragma once

#include "child_accounts/ChildAccountInfo.h"
#include "util/OwnerThread.h"

#include <QList>
#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

// The account's child accounts, fetched from the service. GUI thread only.
class ChildAccountManager : public QObject
{
    Q_OBJECT
public:
    static ChildAccountManager *getInstance();

    // A copy of the list last received, in the service's order.
    QList<ChildAccountInfo> accountList() const
    {
        DEVOD_ASSERT_OWNER_THREAD(this);
        return m_accounts;
    }

public slots:
    // Signed "/accessctrl.php" action "authList"; only a successful reply
    // replaces the list, and then the list's signal follows.
    void requestAccountList();

signals:
    void sig_refreshChildAccountList();

private:
    ChildAccountManager();
    void onAccountListFinished(QNetworkReply *reply);

    QNetworkAccessManager *m_network = nullptr;
    QList<ChildAccountInfo> m_accounts;
};
