#pragma once

// For phone window tests (they link the phone window core): header only, so
// the support library itself does not need the phone window.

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
    enum Op {
        AliasTable,
        TchsAlgorithm,
        ReadOnlyKeymapFields,
        MobaConfigRow,
        MobaConfigPackages,
        GamepadConfig,
        KeymapApps,
        RenameKeymapApp,
        OpCount
    };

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

    int reads(Op op) const { return m_reads[op].load(); }
    void setFailing(Op op, bool failing) { m_failing[op].store(failing); }
    void setReadDelay(unsigned long ms) { m_delayMs.store(ms); }

    void loadAliasTable(QMap<QString, QString> &out) override
    {
        out.clear();
        if (read(AliasTable))
            out = aliases;
    }

    void loadTchsAlgorithm(QMap<QString, QMap<int, int>> &out) override
    {
        if (!read(TchsAlgorithm))
            return;
        for (auto it = tchsAlgorithm.cbegin(); it != tchsAlgorithm.cend(); ++it)
            out.insert(it.key(), it.value());
    }

    void loadReadOnlyKeymapFields(const QString &appName, ShootExtras &extras) override
    {
        if (!read(ReadOnlyKeymapFields) || !readOnlyFields.contains(appName))
            return;
        const bool loaded = extras.loaded;
        extras = readOnlyFields.value(appName);
        extras.loaded = loaded;
    }

    MobaConfig loadMobaConfig(const QString &package) override
    {
        if (!read(MobaConfigRow))
            return MobaConfig();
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
        if (!read(KeymapApps) || mode < 0 || mode > 3)
            return apps;
        QMutexLocker lock(&m_rowsMutex);
        for (const KeymapRow &row : fromDefaultDb ? defaultKeymaps : userKeymaps) {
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
        for (KeymapRow &row : userKeymaps) {
            if (row.app == from)
                row.app = to;
        }
        return true;
    }

private:
    // Counts the read; false when the operation is set failing.
    bool read(Op op)
    {
        ++m_reads[op];
        if (const unsigned long ms = m_delayMs.load())
            QThread::msleep(ms);
        return !m_failing[op].load();
    }

    std::array<std::atomic<int>, OpCount> m_reads{};
    std::array<std::atomic<bool>, OpCount> m_failing{};
    std::atomic<unsigned long> m_delayMs{0};
    QMutex m_rowsMutex;
};
