#pragma once

#include "child_accounts/ChildAccountInfo.h"

#include <QList>
#include <QObject>

// The account's child accounts, fetched from the service. GUI thread only.
class ChildAccountManager : public QObject
{
    Q_OBJECT
public:
    static ChildAccountManager *getInstance();

    // A copy of the list last received, in the service's order.
    QList<ChildAccountInfo> accountList() const { return m_accounts; }

public slots:
    // Signed "/accessctrl.php" action "authList"; the reply replaces the list.
    void requestAccountList();

signals:
    void sig_refreshChildAccountList();

private:
    ChildAccountManager() = default;

    QList<ChildAccountInfo> m_accounts;
};
