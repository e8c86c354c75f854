#pragma once

#include "keymap/JoystickConfig.h"
#include "keymap/MobaConfig.h"
#include "keymap/ShootExtras.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class KeyMappingConfig;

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

    // The configurations of one package, as the key-mapping panel lists,
    // loads, saves, renames, deletes, imports and exports them. Names are
    // stored names unless said; a local read of a missing row answers an
    // invalid value or false.
    virtual QStringList keymapNames(const QString &package, bool fromDefaultDb, int mouseNavi) = 0;
    virtual QStringList joystickConfigNames(const QString &package, bool fromDefaultDb) = 0;
    // One column of a local configuration row.
    virtual QVariant keymapField(const QString &package, const QString &name, int mouseNavi, const QString &column) = 0;
    virtual QVariant joystickField(const QString &package, const QString &name, const QString &column) = 0;
    // From the default database an empty name loads the package's first
    // configuration of the mode, and a package without rows its nearest
    // parent's; the user's database matches the name exactly.
    virtual bool loadKeymap(const QString &package, KeyMappingConfig &record, const QString &name, int mouseNavi,
                            bool fromDefaultDb) = 0;
    // The record's descriptions in the language (or English); true when a
    // row was read, the record untouched otherwise.
    virtual bool loadKeymapDesc(KeyMappingConfig &record, const QString &language) = 0;
    // The same from the default database, trying parent packages; save keeps
    // what was read in the user's database.
    virtual bool loadDefaultKeymapDesc(KeyMappingConfig &record, const QString &language, bool save) = 0;
    virtual bool loadJoystickConfig(const QString &package, const QString &name, JoystickConfig &record,
                                    bool fromDefaultDb) = 0;
    // The package's current gamepad row of the user's database.
    virtual bool loadCurrentJoystickConfig(const QString &package, JoystickConfig *record) = 0;
    // Updates the row of the record's package and name, else inserts it.
    virtual bool saveJoystickConfig(const JoystickConfig &record, bool makeCurrent) = 0;
    // Makes that gamepad row the package's current one.
    virtual void setCurrentConfig(const QString &package, const QString &name) = 0;
    virtual bool saveKeymap(const KeyMappingConfig &record, bool makeCurrent) = 0;
    virtual bool createJoystickConfig(const QString &package, const QString &name, bool makeCurrent) = 0;
    virtual bool renameKeymap(const QString &package, const QString &oldName, const QString &newName, int mouseNavi) = 0;
    virtual bool renameJoystickConfig(const QString &package, const QString &oldName, const QString &newName) = 0;
    virtual bool deleteKeymap(const QString &package, const QString &name, int mouseNavi) = 0;
    virtual bool deleteJoystickConfig(const QString &package, const QString &name) = 0;
    virtual bool deleteAllKeymaps(const QString &package) = 0;
    // Whether the package has configurations of its own.
    virtual bool hasKeymap(const QString &package) = 0;
    // A new database file at path (replacing one) with the package's own
    // keyboard configurations but those of navigation mode 2.
    virtual bool exportKeymaps(const QString &package, const QString &path) = 0;
    // Merges the file's configurations in; clashing names get new ones.
    virtual bool importKeymaps(const QString &package, const QString &path) = 0;

    // A shipped default is stored as "Default" and shown as the translation of
    // Lb_Default; toStored turns the shown form back.
    virtual QString translateConfigName(const QString &name, bool toStored) const;
};
