/*
 * Answers the upgrade questions from the packages' allowUpgrade lists, keeping no state of its
 * own. The functions that compare package types take the model lookup as a callable, which must
 * not be empty once there is an element to resolve; accountPackageTypes supplies the one backed by
 * PhoneManager.
 */
#include "shop/UpgradeRules.h"

#include "phone_model/PhoneManager.h"

#include <QMap>

namespace UpgradeRules {

QString accountPackageType(const QString &model)
{
    return PhoneManager::getInstance()->getPackageInfo(model).package_type;
}

PackageTypeOf accountPackageTypes()
{
    return &accountPackageType;
}

QString targetModel(const QString &element)
{
    // "abc-1" gives "abc"; an element without a hyphen is returned whole.
    return element.section(QLatin1Char('-'), 0, 0);
}

QList<UpgradePackage> orderUpgradePackages(const QList<UpgradePackage> &packages, const PackageTypeOf &typeOf)
{
    QMap<QString, QStringList> targets;
    for (const UpgradePackage &package : packages) {
        QStringList types;
        for (const QString &element : package.allowUpgrade)
            types.append(typeOf(targetModel(element)));
        // A package that lists its own type must not wait for itself.
        types.removeOne(package.packageType);
        targets.insert(package.packageType, types);
    }
    QList<UpgradePackage> remaining = packages;
    QList<UpgradePackage> ordered;
    // Fills the result from the back: the first package with no targets left is put in front of
    // those already placed, and its type is struck from the other lists. If A may become B and B
    // may become C, C is taken first, then B, then A, giving A, B, C.
    while (!remaining.isEmpty()) {
        int taken = -1;
        for (int i = 0; i < remaining.size(); ++i) {
            if (targets.value(remaining.at(i).packageType).isEmpty()) {
                taken = i;
                break;
            }
        }
        // Nobody is free, so the rest goes in front unchanged; without this exit the loop would
        // never end.
        if (taken < 0) {
            ordered = remaining + ordered;
            break;
        }
        const UpgradePackage package = remaining.takeAt(taken);
        ordered.prepend(package);
        for (QStringList &types : targets)
            types.removeOne(package.packageType);
    }
    return ordered;
}

QStringList upgradeTargets(const QList<UpgradePackage> &packages, const QString &phoneType,
                           const QString &phoneModel, const PackageTypeOf &typeOf)
{
    QStringList types;
    for (const UpgradePackage &package : packages) {
        if (package.packageType != phoneType)
            continue;
        for (const QString &element : package.allowUpgrade) {
            const QString model = targetModel(element);
            if (model != phoneModel)
                types.append(typeOf(model));
        }
        // The first package of the phone's type decides; later ones with that type are ignored.
        break;
    }
    return types;
}

bool keepDataAllowed(const QList<UpgradePackage> &packages, const QString &phoneType, const QString &tileType,
                     const PackageTypeOf &typeOf)
{
    for (const UpgradePackage &package : packages) {
        if (package.packageType != phoneType)
            continue;
        for (const QString &element : package.allowUpgrade) {
            const QStringList parts = element.split(QLatin1Char('-'));
            // An element without a flag says nothing about the data, so the search goes on.
            if (parts.size() < 2)
                continue;
            // The first flagged element for the tile's type settles it: "abc-1" allows keeping,
            // while "abc-0" or a flag that is not a number gives false.
            if (typeOf(parts.at(0)) == tileType)
                return parts.at(1).toInt(nullptr, 10) == 1;
        }
    }
    return true;
}

bool hasOtherTarget(const QStringList &allowUpgrade, const QString &model)
{
    for (const QString &element : allowUpgrade) {
        if (targetModel(element) != model)
            return true;
    }
    return false;
}

int restoreValue(bool keepDataVisible, bool keepDataChecked)
{
    // A hidden option counts as not chosen, so the data is cleared even if the box is still
    // checked.
    return keepDataVisible && keepDataChecked ? 0 : 1;
}

} // namespace UpgradeRules
