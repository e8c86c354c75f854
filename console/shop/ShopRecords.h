#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The shop catalogue as plain values, copied whole. PaymentManager fills them
// from the service's product replies; the pages read copies.

struct ShopOption
{
    // The enclosing module's product id, copied into each of its options.
    QString productId;
    QString name;
    QString markText;
    QString markBgColor;
    QString markTextColor;
    QString price;
    QString description;
    QString duration;
    bool enabled = true;
    // Window-count list only.
    int type = 0;

    // The same choice as other, chosen before the list came again with new
    // prices: the same product, name and duration.
    bool isSameChoice(const ShopOption &other) const
    {
        return !other.productId.isEmpty() && productId == other.productId && name == other.name
            && duration == other.duration;
    }
};

struct ShopModule
{
    QString module;
    QString moduleName;
    int feature = 0;
    QList<ShopOption> options;
    QString notice;
};

struct SupportApp
{
    QString name;
    QString icon;
};

struct ShopPackage
{
    QString packageType;
    QString packageName;
    QString imageUrl;
    QString description;
    // Filled by the page that keeps a phone model code here, never by a parse.
    QString module;
    QString gver;
    QString cpu;
    QString ram;
    QString disk;
    QList<ShopModule> modules;
    QList<SupportApp> supportApps;
};

struct UpgradePackage
{
    QString packageType;
    QString packageName;
    QString description;
    QString module;
    QString gver;
    QString cpu;
    QString ram;
    QString disk;
    QString productId;
    int feature = 0;
    // "<model code>-<flag>" per target.
    QStringList allowUpgrade;
};

struct WindowCountModule
{
    QString module;
    QString moduleTag;
    QString moduleName;
    QString description;
    QString productId;
    QList<ShopOption> options;
};

struct PayTypeInfo
{
    QString appId;
    QString tradeType;
    bool checked = false;
    // Shown but not selectable: the pay type is under maintenance.
    bool disabled = false;
};
