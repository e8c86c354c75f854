/*
 * Turns the shop's reply bodies into the record lists its pages read, and groups copies of the
 * account's phones by package. A parser passes the body through shopReplyData(), which lets
 * through the data of a successful reply, then reads it with tolerant field helpers: a missing or
 * mistyped field becomes empty text, 0 or a given default. The renew and upgrade parsers end in
 * rebuildShopGroups(), which reads PhoneManager, so the phone list must be current before they
 * run. The lists are plain values, while the groups are heap objects released through the event
 * loop.
 */
#include "shop/PaymentManager.h"

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "shell/ServiceResultCodes.h"
#include "util/OwnerThread.h"
#include "web_api/WebApiReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Text fields only: a missing key, a null or a JSON number such as 5 gives an empty string, so
// callers need no check of their own.
QString shopText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// The service writes these numbers as text; a JSON number reads as the default.
int shopTextInt(const QJsonObject &object, const char *key, const QString &fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // The fallback stands in for a missing or non-text value, not for bad text: with the fallback
    // "1", a missing field reads as 1 but "abc" reads as 0. An empty fallback fails the conversion
    // and also ends as 0.
    const QString text = value.isString() ? value.toString() : fallback;
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? number : 0;
}

// A missing key or another type gives an empty array, so the loops over it simply run zero times.
QJsonArray shopArray(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toArray();
}

// The reply's data when it is a success; otherwise the session reaction runs
// and nothing is returned.
bool shopReplyData(const QByteArray &body, QJsonValue *data)
{
    // Three outcomes: a body that is no object fails silently, a refusal that carries an rc goes
    // to checkSessionError() before failing, and a success fills data. On failure data is left
    // untouched.
    const WebApiReply reply = WebApiReply::parse(body);
    if (!reply.isObject())
        return false;
    if (!reply.isSuccess()) {
        if (reply.hasRc())
            checkSessionError(reply.rc());
        return false;
    }
    *data = reply.data();
    return true;
}

// A package's hardware field is a JSON object written into a string.
template <typename Package>
void readSpecification(const QJsonObject &object, Package &package)
{
    const QJsonValue value = object.value(QLatin1String("specification"));
    if (!value.isString())
        return;
    // Text that is no JSON object parses to an empty one, which sets all four fields to empty
    // strings. A field that is not text at all returned above and leaves the package as it was.
    const QJsonObject inner = QJsonDocument::fromJson(value.toString().toUtf8()).object();
    package.gver = shopText(inner, "GVER");
    package.cpu = shopText(inner, "CPU");
    package.ram = shopText(inner, "RAM");
    package.disk = shopText(inner, "DISK");
}

// The product id belongs to the enclosing module, so the caller passes it in and each option
// carries its own copy.
ShopOption readOption(const QJsonObject &object, const QString &productId, bool withType)
{
    ShopOption option;
    option.productId = productId;
    option.name = shopText(object, "name");
    option.markText = shopText(object, "mark_text");
    option.markBgColor = shopText(object, "mark_bg_color");
    option.markTextColor = shopText(object, "mark_text_color");
    option.price = shopText(object, "price");
    option.description = shopText(object, "description");
    option.duration = shopText(object, "duration");
    // An option without this field counts as enabled through the fallback "1"; "0" or unreadable
    // text disables it.
    option.enabled = shopTextInt(object, "enable", QStringLiteral("1")) != 0;
    if (withType)
        option.type = shopTextInt(object, "type", QStringLiteral("0"));
    return option;
}

// withType is true for the window count list alone; the options of buy-new and renew packages keep
// the record's default type.
QList<ShopOption> readOptions(const QJsonObject &module, bool withType)
{
    const QString productId = shopText(module, "productid");
    QList<ShopOption> options;
    for (const QJsonValue &value : shopArray(module, "option"))
        options.append(readOption(value.toObject(), productId, withType));
    return options;
}

// Buy-new and renew replies share this layout: an array of packages, each with modules, each with
// options. Data that is no array gives an empty list. withApps adds the supported apps, which the
// renew parser leaves out.
QList<ShopPackage> readPackages(const QJsonValue &data, bool withApps)
{
    QList<ShopPackage> packages;
    for (const QJsonValue &packageValue : data.toArray()) {
        const QJsonObject object = packageValue.toObject();
        ShopPackage package;
        package.packageType = shopText(object, "package_type");
        package.packageName = shopText(object, "package_name");
        package.imageUrl = shopText(object, "image_url");
        package.description = shopText(object, "description");
        readSpecification(object, package);
        for (const QJsonValue &moduleValue : shopArray(object, "module_list")) {
            const QJsonObject moduleObject = moduleValue.toObject();
            ShopModule module;
            module.module = shopText(moduleObject, "module");
            module.moduleName = shopText(moduleObject, "module_name");
            module.feature = shopTextInt(moduleObject, "feature", QString());
            module.notice = shopText(moduleObject, "notice");
            module.options = readOptions(moduleObject, false);
            package.modules.append(module);
        }
        if (withApps) {
            for (const QJsonValue &appValue : shopArray(object, "support_app")) {
                const QJsonObject app = appValue.toObject();
                package.supportApps.append({shopText(app, "name"), shopText(app, "icon")});
            }
        }
        packages.append(package);
    }
    return packages;
}

// Takes the list by reference and empties it at once, while the objects live on until the event
// loop deletes them. The phones are released one by one beside their group.
void releaseShopGroups(QList<GroupInfo *> &groups)
{
    // Deferred: a page may still hold the old pointers in this event-loop turn.
    for (GroupInfo *group : qAsConst(groups)) {
        for (ItemInfo *phone : qAsConst(group->phones))
            phone->deleteLater();
        group->deleteLater();
    }
    groups.clear();
}

// One group per package of the account's package list, holding copies of the
// phones of that model; empty ones are dropped, the first kept one is open.
void rebuildShopGroups(QList<GroupInfo *> &groups)
{
    // The new groups are built completely before the old ones are released, from the phone lists
    // PhoneManager holds at this moment.
    PhoneManager *phones = PhoneManager::getInstance();
    QList<GroupInfo *> built;
    for (const PackageInfo &package : phones->packageList()) {
        auto *group = new GroupInfo;
        group->groupname = phones->getPackageInfo(package.module).module_name;
        group->tag = package.module;
        built.append(group);
    }
    for (GroupInfo *source : qAsConst(phones->groupList())) {
        for (ItemInfo *phone : qAsConst(source->phones)) {
            // The loop does not stop at a match: if two packages carry the same module, each group
            // gets its own copy of the phone, so no copy has two owners when the groups are
            // released.
            for (GroupInfo *group : qAsConst(built)) {
                if (group->tag.toString() == phone->module)
                    group->phones.append(new ItemInfo(phone));
            }
        }
    }
    // Marks the first group that has phones, then stops. With groups of 0, 2 and 3 phones the
    // second is opened, and it becomes the first of the kept list.
    for (GroupInfo *group : qAsConst(built)) {
        if (!group->phones.isEmpty()) {
            group->expanded = group->highlighted = true;
            break;
        }
    }
    releaseShopGroups(groups);
    for (GroupInfo *group : qAsConst(built)) {
        // A group without phones was never handed out, so it can be deleted directly instead of
        // through the event loop.
        if (group->phones.isEmpty())
            delete group;
        else
            groups.append(group);
    }
}
} // namespace

// Created at the first call and kept for the rest of the process; the private constructor and
// destructor keep others from making or deleting one.
PaymentManager *PaymentManager::getInstance()
{
    static PaymentManager *manager = new PaymentManager;
    return manager;
}

PaymentManager::~PaymentManager() = default;

void PaymentManager::parseBuyNewList(const QByteArray &body)
{
    DEVOD_ASSERT_GUI_THREAD();
    m_buyNew.clear();
    QJsonValue data;
    if (shopReplyData(body, &data))
        m_buyNew = readPackages(data, true);
}

void PaymentManager::parseRenewList(const QByteArray &body)
{
    DEVOD_ASSERT_GUI_THREAD();
    m_renew.clear();
    QJsonValue data;
    // After a failure the list is empty, while the groups of the last successful reply stay valid
    // for the pages that hold them.
    if (!shopReplyData(body, &data))
        return;
    m_renew = readPackages(data, false);
    rebuildShopGroups(m_renewGroups);
}

void PaymentManager::parseWindowCountList(const QByteArray &body)
{
    DEVOD_ASSERT_GUI_THREAD();
    m_windowCount.clear();
    QJsonValue data;
    if (!shopReplyData(body, &data))
        return;
    for (const QJsonValue &value : data.toArray()) {
        const QJsonObject object = value.toObject();
        WindowCountModule module;
        module.module = shopText(object, "module");
        module.moduleTag = shopText(object, "module_tag");
        module.moduleName = shopText(object, "module_name");
        module.description = shopText(object, "description");
        module.productId = shopText(object, "productid");
        module.options = readOptions(object, true);
        m_windowCount.append(module);
    }
}

void PaymentManager::parseUpgradeList(const QByteArray &body)
{
    DEVOD_ASSERT_GUI_THREAD();
    QJsonValue data;
    if (!shopReplyData(body, &data))
        return;
    QList<UpgradePackage> packages;
    // Here the packages sit under a key inside a data object, whereas the other product lists have
    // the array as the data itself.
    for (const QJsonValue &value : shopArray(data.toObject(), "package")) {
        const QJsonObject object = value.toObject();
        UpgradePackage package;
        package.packageType = shopText(object, "package_type");
        package.packageName = shopText(object, "package_name");
        package.description = shopText(object, "description");
        readSpecification(object, package);
        package.productId = shopText(object, "productid");
        package.feature = shopTextInt(object, "feature", QString());
        // A target that is not text is kept as an empty entry, so allowUpgrade has as many entries
        // as the array.
        for (const QJsonValue &target : shopArray(object, "allow_upgrade"))
            package.allowUpgrade.append(target.isString() ? target.toString() : QString());
        packages.append(package);
    }
    // Replaced only now, with the new list complete; the early return above is what keeps the old
    // list and groups after a failure.
    m_upgrade = packages;
    rebuildShopGroups(m_upgradeGroups);
}

void PaymentManager::parsePaymentInfo(const QByteArray &body)
{
    DEVOD_ASSERT_GUI_THREAD();
    m_payTypes.clear();
    QJsonValue data;
    if (!shopReplyData(body, &data))
        return;
    const QJsonObject table = data.toObject().value(QLatin1String("paytype")).toObject();
    // The keys of the paytype object become the keys of the map. Unlike the option fields, checked
    // and disabled must be real JSON booleans: the text "true" reads as false.
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        PayTypeInfo info;
        info.appId = shopText(entry, "appid");
        info.tradeType = shopText(entry, "trade_type");
        info.checked = entry.value(QLatin1String("checked")).toBool(false);
        info.disabled = entry.value(QLatin1String("disabled")).toBool(false);
        m_payTypes.insert(it.key(), info);
    }
}

// Searches the renew list package by package and returns the type of the first that offers the
// module; an empty string means that none does.
QString PaymentManager::renewPackageTypeOf(const QString &module) const
{
    for (const ShopPackage &package : m_renew) {
        for (const ShopModule &offered : package.modules) {
            if (offered.module == module)
                return package.packageType;
        }
    }
    return QString();
}

// Matches the package by its name, not its type. If two packages share a name the first in the
// reply wins, and an unknown name gives an empty list.
QList<ShopModule> PaymentManager::buyNewModulesOf(const QString &packageName) const
{
    for (const ShopPackage &package : m_buyNew) {
        if (package.packageName == packageName)
            return package.modules;
    }
    return {};
}

QList<ShopModule> PaymentManager::renewModulesOf(const QString &packageName) const
{
    for (const ShopPackage &package : m_renew) {
        if (package.packageName == packageName)
            return package.modules;
    }
    return {};
}

void PaymentManager::clear()
{
    DEVOD_ASSERT_GUI_THREAD();
    m_buyNew.clear();
    m_renew.clear();
    m_upgrade.clear();
    m_windowCount.clear();
    releaseShopGroups(m_renewGroups);
    releaseShopGroups(m_upgradeGroups);
}
