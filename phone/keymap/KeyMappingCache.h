#pragma once

#include "keymap/JoystickConfig.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap/ShootExtras.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

class KeymapStore;
class MobaConfigCache;

// Between the databases and everything that needs key-mapping data at run
// time: which stored configuration an app uses (its configuration package,
// found through aliases and shorter package names), the current keyboard and
// gamepad record of each configuration package, and the per-game tables of
// the default database. Each table is read once per process; a read that
// fails counts as read. Macro threads reach it besides the GUI thread, so
// every operation takes the cache's lock (and may take the arena-game
// cache's inside it, never the other way round).
class KeyMappingCache
{
public:
    static KeyMappingCache *instance();

    // A null store is the current one; a null arena-game cache the
    // process's. The window uses instance(); tests make their own.
    explicit KeyMappingCache(KeymapStore *store = nullptr, MobaConfigCache *moba = nullptr);
    KeyMappingCache(const KeyMappingCache &) = delete;
    KeyMappingCache &operator=(const KeyMappingCache &) = delete;

    // Alias package name → the package it stands for.
    QMap<QString, QString> aliases();
    // pkg without its last "."-separated part when it has more than three
    // parts, else an empty text.
    static QString parentPackageName(const QString &pkg);
    // Looks pkg up in packages through its alias and its parents; pkg becomes
    // the package found, or empty.
    bool findConfigPackage(QString &pkg, const QStringList &packages);
    // Decides, once per package and process, whose configurations the app
    // uses, moving the user's configurations when the default database files
    // them under another package.
    void resolveConfigPackage(const QString &pkg);
    QString configPackage(const QString &pkg);

    // Records are keyed by configuration package.
    bool getConfig(const QString &pkg, KeyMappingConfig *out) const;
    QString getConfigName(const QString &pkg) const;
    void setConfig(const QString &pkg, const KeyMappingConfig &config);
    void removeConfig(const QString &pkg);
    // One of the settings the editor saves at once, on the cached record (a
    // default one when none is cached).
    void updateConfigValue(const QString &pkg, const QString &column, const QVariant &value);
    bool getJoystickConfig(const QString &pkg, JoystickConfig *out) const;
    QString getJoystickConfigName(const QString &pkg) const;
    void setJoystickConfig(const QString &pkg, const JoystickConfig &config);
    void setJoystickConfigName(const QString &pkg, const QString &name);

    // Per-game flag bits of a touch manager (1 shooting, 2 skill, 3 move).
    int touchAlgorithm(int module, const QString &pkg);
    ShootExtras shootExtras(const QString &pkg);

private:
    KeymapStore &store() const;
    QMap<QString, QString> aliasesLocked();
    bool findConfigPackageLocked(QString &pkg, const QStringList &packages);
    QString configPackageLocked(const QString &pkg);

    KeymapStore *m_store;
    MobaConfigCache *m_moba;
    mutable QMutex m_mutex;
    bool aliasesLoaded = false;
    QMap<QString, QString> aliasMap;
    QMap<QString, QString> packageMap;
    QMap<QString, KeyMappingConfig> configs;
    QMap<QString, JoystickConfig> joystickConfigs;
    QStringList resolvedPackages;
    QMap<QString, QMap<int, int>> touchAlgorithms;
    QMap<QString, ShootExtras> shootExtrasCache;
};
