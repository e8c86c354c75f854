#pragma once

#include "shop/ShopRecords.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

class GroupInfo;

// The console's one cache of the shop catalogue: the product list of each
// shop page, the pay types, and the account's phones grouped by package for
// the renew and upgrade pages. The shop page hands it raw reply bodies; pages
// read copies. GUI thread only.
class PaymentManager
{
public:
    static PaymentManager *getInstance();

    // Each empties its list first; a reply that is no JSON, has no integer rc
    // 0 or a wrong type leaves it empty (or default fields).
    void parseBuyNewList(const QByteArray &body);
    void parseRenewList(const QByteArray &body);
    void parseWindowCountList(const QByteArray &body);
    // Keeps the previous list and groups unless the reply succeeded.
    void parseUpgradeList(const QByteArray &body);
    void parsePaymentInfo(const QByteArray &body);

    QList<ShopPackage> buyNewPackages() const { return m_buyNew; }
    QList<ShopPackage> renewPackages() const { return m_renew; }
    QList<UpgradePackage> upgradePackages() const { return m_upgrade; }
    QList<WindowCountModule> windowCountModules() const { return m_windowCount; }
    // Owned here: valid until the next parse of their list or clear().
    QList<GroupInfo *> renewGroups() const { return m_renewGroups; }
    QList<GroupInfo *> upgradeGroups() const { return m_upgradeGroups; }
    QMap<QString, PayTypeInfo> payTypes() const { return m_payTypes; }

    QString renewPackageTypeOf(const QString &module) const;
    QList<ShopModule> buyNewModulesOf(const QString &packageName) const;
    QList<ShopModule> renewModulesOf(const QString &packageName) const;

    // Logout: the product lists and groups go; the pay types are not tied to
    // an account and stay.
    void clear();

private:
    PaymentManager() = default;
    ~PaymentManager();

    QList<ShopPackage> m_buyNew;
    QList<ShopPackage> m_renew;
    QList<UpgradePackage> m_upgrade;
    QList<WindowCountModule> m_windowCount;
    QList<GroupInfo *> m_renewGroups;
    QList<GroupInfo *> m_upgradeGroups;
    QMap<QString, PayTypeInfo> m_payTypes;
};
