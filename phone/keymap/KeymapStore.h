#pragma once

#include "keymap/MobaConfig.h"
#include "keymap/ShootExtras.h"

#include <QMap>
#include <QString>
#include <QStringList>

// What the key-mapping caches and records read of the phone window's
// databases: the user's "Cloud.db" and the read-only default "RaVadurDef.db".
// Package and configuration names come from the phone's messages, so an
// implementation takes them as values and binds them into its statements,
// never pastes them into SQL text.
//
// Failures are not reported: a read that fails leaves its output as the
// description says, and the caches take that as the answer.
class KeymapStore
{
public:
    virtual ~KeymapStore() = default;

    // The store in use; an empty one (every default applies) when none was set.
    static KeymapStore &current();
    // Not owned; null returns to the empty store. Set before first use.
    static void setCurrent(KeymapStore *store);

    // Alias package name → the package it stands for; empty on failure.
    virtual void loadAliasTable(QMap<QString, QString> &aliases) = 0;
    // Sets, for every package with rows, its map of module → logic ids (the
    // first row of a package and module wins); other entries stay, and nothing
    // changes on failure.
    virtual void loadTchsAlgorithm(QMap<QString, QMap<int, int>> &algorithms) = 0;
    // Overwrites the members the default database's first row of the app holds;
    // leaves the rest and `loaded` alone.
    virtual void loadReadOnlyKeymapFields(const QString &appName, ShootExtras &extras) = 0;
    // The package's 16:9 row over the defaults; the defaults without one.
    virtual MobaConfig loadMobaConfig(const QString &package) = 0;
    // Every package with an arena-game row; empty on failure.
    virtual void mobaConfigPackages(QStringList &packages) = 0;
    // Package → left-stick time-out of the gamepad table; empty on failure.
    virtual void loadGamepadConfig(QMap<QString, int> &timeouts) = 0;
    // Apps with configurations in the default (fromDefaultDb) or the user's
    // database, for navigation mode 0, 1 or 2, or any mode for 3; other modes
    // give an empty list.
    virtual QStringList defaultKeymapApps(int mode, bool fromDefaultDb) = 0;
    // Moves every user configuration of `from` to `to`; false when it failed.
    virtual bool renameKeymapApp(const QString &from, const QString &to) = 0;

    // A shipped default is stored as "Default" and shown as the translation of
    // Lb_Default; toStored turns the shown form back.
    virtual QString translateConfigName(const QString &name, bool toStored) const;
};
