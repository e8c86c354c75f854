#pragma once

#include "shop/ShopRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The upgrade page's decisions over the catalogue, without widgets. An
// allow_upgrade element reads "<model>-<flag>": the model a phone may become
// and "1" when its data may be kept on the way.
namespace UpgradeRules {

// The package type of a phone model (the account's package list).
using PackageTypeOf = std::function<QString(const QString &model)>;
QString accountPackageType(const QString &model);
PackageTypeOf accountPackageTypes();

QString targetModel(const QString &element);

// Every package before the packages it may become; packages that reach each
// other in a cycle keep their input order, in front.
QList<UpgradePackage> orderUpgradePackages(const QList<UpgradePackage> &packages, const PackageTypeOf &typeOf);

// The package types a phone of that model and package type may become.
QStringList upgradeTargets(const QList<UpgradePackage> &packages, const QString &phoneType,
                           const QString &phoneModel, const PackageTypeOf &typeOf);

// Whether upgrading a phone of phoneType to tileType may keep its data; true
// when no element names tileType.
bool keepDataAllowed(const QList<UpgradePackage> &packages, const QString &phoneType, const QString &tileType,
                     const PackageTypeOf &typeOf);

// Whether a group of this model offers a target other than its own model.
bool hasOtherTarget(const QStringList &allowUpgrade, const QString &model);

// The order's "restore": 1 clears the phones' data, 0 keeps it.
int restoreValue(bool keepDataVisible, bool keepDataChecked);

} // namespace UpgradeRules
