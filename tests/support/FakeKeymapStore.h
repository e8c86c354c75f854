/*
 * Serves two groups of operations from public tables. The loads named in Op pass through read(),
 * which counts them, waits and decides whether they fail. The panel's operations instead find rows
 * by package, name, navigation mode and database, and those that load or change something log
 * themselves in calls. A gamepad configuration is spread over three tables: joystickRows says
 * which rows exist, joystickData holds their columns and currentJoystick names one per package.
 * Saves, renames and deletes work on local rows only.
 */
#pragma once

// For phone window tests (they link the phone window core): header only, so
// the support library itself does not need the phone window.

#include "keymap/KeyMappingConfig.h"
#include "keymap/KeymapStore.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <array>
#include <atomic>

// The key-mapping databases as in-memory tables. Every read is counted, also
// one that fails; an operation set failing answers as a broken database does
// (empty output, untouched record, false). A read delay lets threads meet on
// a first read.
class FakeKeymapStore : public KeymapStore
{
public:
    // Each value indexes the counter and the failure switch of one operation.
    enum Op {
        AliasTable,
        TchsAlgorithm,
        ReadOnlyKeymapFields,
        MobaConfigRow,
        MobaConfigPackages,
        GamepadConfig,
        KeymapApps,
        RenameKeymapApp,
        // Sizes those two arrays, so it has to stay last.
        OpCount
    };

    // One row of the keymap tables as the app listing sees it; several rows may share an app.
    struct KeymapRow
    {
        QString app;
        int mouseNavi = 0;
    };

    // Tables: set them before the code under test reads.
    QMap<QString, QString> aliases;                  // alias → package
    QMap<QString, QMap<int, int>> tchsAlgorithm;     // package → module → logic ids
    QMap<QString, ShootExtras> readOnlyFields;       // app → its default row's shoot extras
    QMap<QString, MobaConfig> mobaConfigs;           // package → 16:9 row
    QMap<QString, int> gamepadTimeouts;              // package → left-stick time-out
    QList<KeymapRow> userKeymaps;                    // rows of the user's database
    QList<KeymapRow> defaultKeymaps;                 // rows of the default database

    // A configuration row of the panel's operations: keyboard rows carry a
    // navigation mode, gamepad rows -1.
    struct ConfigRow
    {
        QString package;
        QString name;
        int mouseNavi = 0;
        bool fromDefaultDb = false;
        bool modified = false;
    };
    // Row order matters: an empty name can select the first matching row, and names are listed in
    // this order.
    QList<ConfigRow> keymapRows;
    QList<ConfigRow> joystickRows;
    // The columns of gamepad rows by joystickKey, and package → name of its
    // current local gamepad row.
    QMap<QString, JoystickConfig> joystickData;
    // Holds a name, not a row, so it can name a row that does not exist; loadCurrentJoystickConfig
    // checks for that.
    QMap<QString, QString> currentJoystick;
    // The database is part of the key because a default and a local row may share package and
    // name: ("a", "Pad", false) gives "a/Pad/local", and true gives "a/Pad/default".
    static QString joystickKey(const QString &package, const QString &name, bool fromDefaultDb)
    {
        return package + QLatin1Char('/') + name + QLatin1Char('/') + db(fromDefaultDb);
    }
    // saveKeymap and saveJoystickConfig write nothing and answer false (a full
    // or locked disk).
    bool saveFails = false;
    // What exportKeymaps and importKeymaps answer.
    bool exchangeWorks = true;
    // Every loading or changing operation of the panel, in call order, as
    // "name(arg, arg, ...)"; listing and column reads are not logged.
    QStringList calls;

    int reads(Op op) const { return m_reads[op].load(); }
    // Takes effect on the next check in read() and lasts until it is switched back.
    void setFailing(Op op, bool failing) { m_failing[op].store(failing); }
    void setReadDelay(unsigned long ms) { m_delayMs.store(ms); }

    void loadAliasTable(QMap<QString, QString> &out) override
    {
        // Cleared before the read, so a failing one leaves an empty map and not the caller's old
        // entries.
        out.clear();
        if (read(AliasTable))
            out = aliases;
    }

    void loadTchsAlgorithm(QMap<QString, QMap<int, int>> &out) override
    {
        // Unlike the alias table, the output is not cleared: a failed read leaves it untouched,
        // and a good one adds its packages to what is there, replacing entries of the same
        // package.
        if (!read(TchsAlgorithm))
            return;
        for (auto it = tchsAlgorithm.cbegin(); it != tchsAlgorithm.cend(); ++it)
            out.insert(it.key(), it.value());
    }

    void loadReadOnlyKeymapFields(const QString &appName, ShootExtras &extras) override
    {
        // read() stands first so that the read is counted even for an app without a row; either
        // way extras keeps its values.
        if (!read(ReadOnlyKeymapFields) || !readOnlyFields.contains(appName))
            return;
        // The whole struct is overwritten next, so the caller's loaded flag is put aside and
        // restored; the table's own flag never reaches the caller.
        const bool loaded = extras.loaded;
        extras = readOnlyFields.value(appName);
        extras.loaded = loaded;
    }

    MobaConfig loadMobaConfig(const QString &package) override
    {
        if (!read(MobaConfigRow))
            return MobaConfig();
        // A package without a row gives a default-constructed MobaConfig, the same answer as a
        // failed read.
        return mobaConfigs.value(package);
    }

    void mobaConfigPackages(QStringList &packages) override
    {
        packages.clear();
        if (read(MobaConfigPackages))
            packages = mobaConfigs.keys();
    }

    void loadGamepadConfig(QMap<QString, int> &timeouts) override
    {
        timeouts.clear();
        if (read(GamepadConfig))
            timeouts = gamepadTimeouts;
    }

    QStringList defaultKeymapApps(int mode, bool fromDefaultDb) override
    {
        QStringList apps;
        // Modes 0 to 3 are accepted; others give an empty list but still count as a read.
        if (!read(KeymapApps) || mode < 0 || mode > 3)
            return apps;
        QMutexLocker lock(&m_rowsMutex);
        for (const KeymapRow &row : fromDefaultDb ? defaultKeymaps : userKeymaps) {
            // Mode 3 matches every row, and each app is listed once, at its first match. With rows
            // (a, 0), (b, 1), (a, 1), mode 3 gives a, b and mode 1 gives b, a.
            if ((mode == 3 || row.mouseNavi == mode) && !apps.contains(row.app))
                apps << row.app;
        }
        return apps;
    }

    bool renameKeymapApp(const QString &from, const QString &to) override
    {
        if (!read(RenameKeymapApp))
            return false;
        QMutexLocker lock(&m_rowsMutex);
        // Renames every row of the app, whatever its navigation mode; default rows keep their
        // name. True means the read worked, even when no row matched.
        for (KeymapRow &row : userKeymaps) {
            if (row.app == from)
                row.app = to;
        }
        return true;
    }

    QStringList keymapNames(const QString &package, bool fromDefaultDb, int mouseNavi) override
    {
        return names(keymapRows, package, fromDefaultDb, mouseNavi);
    }

    QStringList joystickConfigNames(const QString &package, bool fromDefaultDb) override
    {
        // Gamepad rows carry -1 as navigation mode, so that value has to be passed for them to
        // match.
        return names(joystickRows, package, fromDefaultDb, -1);
    }

    QVariant keymapField(const QString &package, const QString &name, int mouseNavi, const QString &column) override
    {
        return field(keymapRows, package, name, mouseNavi, column);
    }

    QVariant joystickField(const QString &package, const QString &name, const QString &column) override
    {
        return field(joystickRows, package, name, -1, column);
    }

    bool loadKeymap(const QString &package, KeyMappingConfig &record, const QString &name, int mouseNavi,
                    bool fromDefaultDb) override
    {
        log("loadKeymap", {package, name, QString::number(mouseNavi), db(fromDefaultDb)});
        // An empty name asks for the first row of that package, mode and database; otherwise the
        // name has to match exactly.
        const int at = name.isEmpty() ? firstRow(keymapRows, package, fromDefaultDb, mouseNavi)
                                      : rowOf(keymapRows, package, name, mouseNavi, fromDefaultDb);
        if (at < 0)
            return false;
        // Reached only once a row is found, so a failed load leaves the record unchanged. The name
        // comes from the row because the requested one may be empty.
        record.setAppName(package);
        record.setName(keymapRows.at(at).name);
        record.setMouseNavi(mouseNavi);
        return true;
    }

    bool loadKeymapDesc(KeyMappingConfig &record, const QString &language) override
    {
        log("loadKeymapDesc", {record.getName(), language});
        // Descriptions are not modelled: the request is logged, the record stays as it is and the
        // answer is always false.
        return false;
    }

    bool loadDefaultKeymapDesc(KeyMappingConfig &record, const QString &language, bool save) override
    {
        log("loadDefaultKeymapDesc", {record.getName(), language, save ? "save" : "nosave"});
        return false;
    }

    bool loadJoystickConfig(const QString &package, const QString &name, JoystickConfig &record,
                            bool fromDefaultDb) override
    {
        log("loadJoystickConfig", {package, name, db(fromDefaultDb)});
        // An empty name means "first row" for the default database only. In the local one it is
        // looked up literally and finds just a row whose name is empty.
        const int at = (fromDefaultDb && name.isEmpty()) ? firstRow(joystickRows, package, true, -1)
                                                         : rowOf(joystickRows, package, name, -1, fromDefaultDb);
        if (at < 0)
            return false;
        // A row without an entry in joystickData loads as a default-constructed record. Package
        // and name are set afterwards from the row, so they are right whatever the stored columns
        // say.
        record = joystickData.value(joystickKey(package, joystickRows.at(at).name, fromDefaultDb));
        record.pkgName = package;
        record.name = joystickRows.at(at).name;
        return true;
    }

    bool loadCurrentJoystickConfig(const QString &package, JoystickConfig *record) override
    {
        log("loadCurrentJoystickConfig", {package});
        if (!currentJoystick.contains(package))
            return false;
        const QString name = currentJoystick.value(package);
        // A current name whose local row has been deleted counts as no current configuration, and
        // the caller's record is left alone.
        if (rowOf(joystickRows, package, name, -1, false) < 0)
            return false;
        *record = joystickData.value(joystickKey(package, name, false));
        record->pkgName = package;
        record->name = name;
        return true;
    }

    bool saveJoystickConfig(const JoystickConfig &record, bool makeCurrent) override
    {
        log("saveJoystickConfig", {record.pkgName, record.name, makeCurrent ? "current" : "notcurrent"});
        bool written = false;
        if (!saveFails) {
            // Saving under an existing name replaces the columns without adding a second row.
            if (rowOf(joystickRows, record.pkgName, record.name, -1, false) < 0)
                joystickRows.append({record.pkgName, record.name, -1, false, false});
            joystickData.insert(joystickKey(record.pkgName, record.name, false), record);
            written = true;
        }
        // Runs even when the write failed, so the call can return false and still change the
        // current name. It also adds a setCurrentConfig entry to calls, right after the
        // saveJoystickConfig one.
        if (makeCurrent)
            setCurrentConfig(record.pkgName, record.name);
        return written;
    }

    void setCurrentConfig(const QString &package, const QString &name) override
    {
        log("setCurrentConfig", {package, name});
        // The name is taken without checking that such a row exists.
        currentJoystick.insert(package, name);
    }

    bool saveKeymap(const KeyMappingConfig &record, bool makeCurrent) override
    {
        // makeCurrent shows up only in this entry; no current keyboard row is kept.
        log("saveKeymap", {record.getAppName(), record.getName(), QString::number(record.getMouseNavi()),
                           makeCurrent ? "current" : "notcurrent"});
        if (saveFails)
            return false;
        // Only package, name and navigation mode are stored. Saving an existing row again changes
        // no table, and its modified flag stays as the test set it.
        if (rowOf(keymapRows, record.getAppName(), record.getName(), record.getMouseNavi(), false) < 0)
            keymapRows.append({record.getAppName(), record.getName(), record.getMouseNavi(), false, false});
        return true;
    }

    bool createJoystickConfig(const QString &package, const QString &name, bool makeCurrent) override
    {
        log("createJoystickConfig", {package, name, makeCurrent ? "current" : "notcurrent"});
        // Appends without looking for a row of the same name, so a second create adds a duplicate;
        // lookups then find the first one. No columns are stored for the new row.
        joystickRows.append({package, name, -1, false, false});
        if (makeCurrent)
            currentJoystick.insert(package, name);
        // Setting the current name directly keeps calls to a single entry, unlike
        // saveJoystickConfig; saveFails has no effect here.
        return true;
    }

    bool renameKeymap(const QString &package, const QString &oldName, const QString &newName, int mouseNavi) override
    {
        log("renameKeymap", {package, oldName, newName, QString::number(mouseNavi)});
        // Looks among local rows only, so a default row of the same name is neither renamed nor
        // reported as found.
        const int at = rowOf(keymapRows, package, oldName, mouseNavi, false);
        if (at >= 0)
            keymapRows[at].name = newName;
        return at >= 0;
    }

    bool renameJoystickConfig(const QString &package, const QString &oldName, const QString &newName) override
    {
        log("renameJoystickConfig", {package, oldName, newName});
        const int at = rowOf(joystickRows, package, oldName, -1, false);
        if (at >= 0)
            joystickRows[at].name = newName;
        return at >= 0;
    }

    bool deleteKeymap(const QString &package, const QString &name, int mouseNavi) override
    {
        log("deleteKeymap", {package, name, QString::number(mouseNavi)});
        const int at = rowOf(keymapRows, package, name, mouseNavi, false);
        // Removes the first match only and answers whether there was one.
        if (at >= 0)
            keymapRows.removeAt(at);
        return at >= 0;
    }

    bool deleteJoystickConfig(const QString &package, const QString &name) override
    {
        log("deleteJoystickConfig", {package, name});
        const int at = rowOf(joystickRows, package, name, -1, false);
        if (at >= 0)
            joystickRows.removeAt(at);
        return at >= 0;
    }

    bool deleteAllKeymaps(const QString &package) override
    {
        log("deleteAllKeymaps", {package});
        // Walks from the end because removeAt() shifts later rows down; going forward would skip
        // the row after each removed one.
        for (int i = keymapRows.size() - 1; i >= 0; --i) {
            if (!keymapRows.at(i).fromDefaultDb && keymapRows.at(i).package == package)
                keymapRows.removeAt(i);
        }
        return true;
    }

    bool hasKeymap(const QString &package) override
    {
        for (const ConfigRow &row : keymapRows) {
            // Default rows do not count: a package present only in the default database answers
            // false.
            if (!row.fromDefaultDb && row.package == package)
                return true;
        }
        return false;
    }

    bool exportKeymaps(const QString &package, const QString &path) override
    {
        log("exportKeymaps", {package, path});
        // No file is read or written and no table changes; the answer is whatever the test chose.
        return exchangeWorks;
    }

    bool importKeymaps(const QString &package, const QString &path) override
    {
        log("importKeymaps", {package, path});
        return exchangeWorks;
    }

private:
    static QString db(bool fromDefaultDb) { return fromDefaultDb ? QStringLiteral("default") : QStringLiteral("local"); }

    void log(const char *op, const QStringList &args)
    {
        // An empty argument still keeps its place: loading a local gamepad row with an empty name
        // for "a" logs "loadJoystickConfig(a, , local)".
        calls << QStringLiteral("%1(%2)").arg(QLatin1String(op), args.join(QStringLiteral(", ")));
    }

    static QStringList names(const QList<ConfigRow> &rows, const QString &package, bool fromDefaultDb, int mouseNavi)
    {
        QStringList out;
        for (const ConfigRow &row : rows) {
            // All three must match, so a name used in two navigation modes is listed only for the
            // mode asked for.
            if (row.package == package && row.fromDefaultDb == fromDefaultDb && row.mouseNavi == mouseNavi)
                out << row.name;
        }
        return out;
    }

    // Gives the index of the first row matching all four values, or -1. The index holds only until
    // rows are added or removed.
    static int rowOf(const QList<ConfigRow> &rows, const QString &package, const QString &name, int mouseNavi,
                     bool fromDefaultDb)
    {
        for (int i = 0; i < rows.size(); ++i) {
            const ConfigRow &row = rows.at(i);
            if (row.package == package && row.name == name && row.mouseNavi == mouseNavi
                && row.fromDefaultDb == fromDefaultDb)
                return i;
        }
        return -1;
    }

    // Like rowOf but for any name, which is how an empty name is resolved.
    static int firstRow(const QList<ConfigRow> &rows, const QString &package, bool fromDefaultDb, int mouseNavi)
    {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).package == package && rows.at(i).fromDefaultDb == fromDefaultDb
                && rows.at(i).mouseNavi == mouseNavi)
                return i;
        }
        return -1;
    }

    static QVariant field(const QList<ConfigRow> &rows, const QString &package, const QString &name, int mouseNavi,
                          const QString &column)
    {
        // Column reads look at local rows only.
        const int at = rowOf(rows, package, name, mouseNavi, false);
        // An invalid QVariant tells "no such row or column" apart from a row that is unmodified,
        // which gives 0.
        if (at < 0 || column != QLatin1String("modified"))
            return QVariant();
        return rows.at(at).modified ? 1 : 0;
    }

    // Counts the read; false when the operation is set failing.
    bool read(Op op)
    {
        // Counted before the delay, so a test can see that a read has begun while its thread still
        // sleeps.
        ++m_reads[op];
        if (const unsigned long ms = m_delayMs.load())
            QThread::msleep(ms);
        // Checked after the delay, so a failure switched on during the wait still applies to this
        // read.
        return !m_failing[op].load();
    }

    // The braces start the counters at 0 and the switches at false.
    std::array<std::atomic<int>, OpCount> m_reads{};
    std::array<std::atomic<bool>, OpCount> m_failing{};
    std::atomic<unsigned long> m_delayMs{0};
    // Guards userKeymaps and defaultKeymaps while apps are listed or renamed; the other tables and
    // calls are used without it.
    QMutex m_rowsMutex;
};
