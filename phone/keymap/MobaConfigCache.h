#pragma once

#include "keymap/MobaConfig.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

class KeymapStore;

// The arena-game geometry of the default database: which packages have it,
// which arena-game package each app maps to, and each package's values, read
// once per package and process. Macro threads fill it through the skill
// geometry, so every operation takes the cache's lock.
class MobaConfigCache
{
public:
    static MobaConfigCache *instance();

    // A null store is the current one. The window uses instance(); tests make
    // their own.
    explicit MobaConfigCache(KeymapStore *store = nullptr);
    MobaConfigCache(const MobaConfigCache &) = delete;
    MobaConfigCache &operator=(const MobaConfigCache &) = delete;

    // The packages with an arena-game row.
    QStringList packages();
    // Whether pkg is an app mapped to an arena game, or such a game.
    bool hasPackage(const QString &pkg) const;
    // Empty when pkg is not mapped.
    QString mappedPackage(const QString &pkg) const;
    // Only to a package with a row.
    void setMappedPackage(const QString &pkg, const QString &mobaPkg);
    MobaConfig loadConfig(const QString &pkg);
    // The app's values, or the built-in "Default" ones when it has none.
    MobaConfig getConfig(const QString &pkg);

private:
    KeymapStore &store() const;
    QStringList packagesLocked();
    bool hasPackageLocked(const QString &pkg) const;
    MobaConfig loadConfigLocked(const QString &pkg);

    KeymapStore *m_store;
    mutable QMutex m_mutex;
    bool packagesLoaded = false;
    QStringList packageList;
    QMap<QString, MobaConfig> configs;
    QMap<QString, QString> mobaPackageMap;
};
