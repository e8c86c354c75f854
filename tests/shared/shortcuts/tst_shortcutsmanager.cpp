/*
 * Checks the shortcut table, which holds program actions by index, each with a built-in default,
 * and scripts by name. loadShortCutsKey() fills it from config.ini and the scripts file,
 * updateConfig() changes memory alone, and saveConfig() and saveAllConfigs() write back. Each test
 * uses its own table rather than the shared instance, and the tests that load or save make a
 * TempAppFolder first, so that files are found and written there.
 */
#include "shortcuts/ShortCutsManager.h"
#include "TempAppFolder.h"

#include <QSettings>
#include <QtTest>

class TestShortCutsManager : public QObject
{
    Q_OBJECT
private slots:
    void freshTableHasDefaults();
    void loadReadsStoredAndEmptyValues();
    void loadBuildsScriptMapFromEveryGroup();
    void conflicts_data();
    void conflicts();
    void emptySequenceMatchesScriptWithoutShortcut();
    void saveWritesProgramRecordsAndExistingScriptGroupsOnly();
    void renameAndRemoveStayInMemory();
    void outOfRangeAndClearedTable();
    void updateConfigKeepsStoredFlagsAndEnabled();
};

namespace {
// Writes one ini group per script. The QSettings object is destroyed on return, which puts the
// file on disk before a table loads it.
void writeScriptsInfo(const QMap<QString, QString> &groups, const QStringList &withoutShortcut = {})
{
    // A relative path, resolved against the current folder, so callers make their TempAppFolder
    // before calling this.
    QDir().mkpath(QStringLiteral("scripts"));
    QSettings ini(ShortCutsManager::scriptsInfoPath(), QSettings::IniFormat);
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        ini.setValue(it.key() + QStringLiteral("/shortcutKey"), it.value());
    // An ini group exists only through its keys, so a different key is written to get a script
    // that has a group but no shortcutKey.
    for (const QString &group : withoutShortcut)
        ini.setValue(group + QStringLiteral("/duration"), 42);
}
} // namespace

void TestShortCutsManager::freshTableHasDefaults()
{
    TempAppFolder folder;
    ShortCutsManager table;
    table.loadShortCutsKey();
    // Listed in the order of the ShortCutIndex values 0 to 7; reordering the enum means reordering
    // this list.
    const QStringList defaults = {"Ctrl + F1", "Ctrl + F2", "Ctrl + F3", "F11",
                                  "Alt + X", "Alt + Z", "Ctrl + Left", "Ctrl + Right"};
    for (int i = 0; i < 8; ++i) {
        const auto index = ShortCutsManager::ShortCutIndex(i);
        const ShortCutsKey key = table.getShortCutsKey(index);
        QVERIFY(key.enabled);
        QVERIFY(!key.enabledStored);
        QVERIFY(!key.sequenceStored);
        // The sequence of an untouched slot is empty; the default is filled in by
        // getShortCutSequcenWithDefault() alone. That keeps "never set" apart from "set to the
        // default".
        QVERIFY(key.sequence.isEmpty());
        QCOMPARE(table.getShortCutSequcenWithDefault(index), defaults.at(i));
    }
    // The record carries its own setting names; in config.ini they stand under the group
    // "shortcut".
    QCOMPARE(table.getShortCutsKey(ShortCutsManager::BossKey).enabledKey, QString("bosskeyenabled"));
    QCOMPARE(table.getShortCutsKey(ShortCutsManager::BossKey).sequenceKey, QString("bosskeykeysequence"));
}

void TestShortCutsManager::loadReadsStoredAndEmptyValues()
{
    TempAppFolder folder;
    {
        // The inner scope ends the QSettings object, and so writes the file, before the table
        // reads it.
        QSettings config(folder.filePath("config.ini"), QSettings::IniFormat);
        config.setValue("shortcut/bosskeyenabled", false);
        // An empty value is not the same as a missing one: sequenceStored becomes true while the
        // sequence stays empty. The default "Alt + X" applies in both cases.
        config.setValue("shortcut/bosskeykeysequence", "");
        config.setValue("shortcut/screencapsequence", "Ctrl + Shift + S");
        config.setValue("preference/other", 1);
    }
    ShortCutsManager table;
    // An unsaved in-memory value is overwritten only where the file has a key.
    table.updateConfig(ShortCutsManager::ToggleScreenKeymap, false, "F12");
    table.loadShortCutsKey();

    const ShortCutsKey boss = table.getShortCutsKey(ShortCutsManager::BossKey);
    QVERIFY(!boss.enabled);
    QVERIFY(boss.enabledStored);
    QVERIFY(boss.sequenceStored);
    QVERIFY(boss.sequence.isEmpty());
    QCOMPARE(table.getShortCutSequcenWithDefault(ShortCutsManager::BossKey), QString("Alt + X"));

    const ShortCutsKey capture = table.getShortCutsKey(ShortCutsManager::ScreenCapture);
    // The two settings of a slot are tracked apart. Only the sequence is in the file here, so
    // enabled keeps its initial true and enabledStored stays false.
    QVERIFY(capture.enabled);
    QVERIFY(!capture.enabledStored);
    QVERIFY(capture.sequenceStored);
    QCOMPARE(table.getShortCutSequcenWithDefault(ShortCutsManager::ScreenCapture), QString("Ctrl + Shift + S"));

    QCOMPARE(table.getShortCutSequence(ShortCutsManager::ToggleScreenKeymap), QString("F12"));
    QVERIFY(!table.getShortCutEnable(ShortCutsManager::ToggleScreenKeymap));
}

void TestShortCutsManager::loadBuildsScriptMapFromEveryGroup()
{
    TempAppFolder folder;
    writeScriptsInfo({{"farm", "Ctrl + 1"}}, {"idle"});
    ShortCutsManager table;
    // Script records behave differently from program slots on loading: the map is built anew from
    // the file, so this unsaved entry disappears, while an unsaved program slot would stay.
    table.updateConfig(QString("unsaved"), QString("Ctrl + 9"));
    table.loadShortCutsKey();
    QCOMPARE(table.getShortCutSequence(QString("farm")), QString("Ctrl + 1"));
    const ShortCutsKey idle = table.getShortCutsKey(QString("idle"));
    QVERIFY(idle.enabled);
    QVERIFY(idle.sequence.isEmpty());
    // Script records have no setting name for the enabled flag; a loaded script is simply enabled.
    QVERIFY(idle.enabledKey.isEmpty());
    QVERIFY(!table.getShortCutsKey(QString("unsaved")).enabled); // rebuilt from the file: gone
    QVERIFY(table.getShortCutSequence(QString("nowhere")).isEmpty());
}

void TestShortCutsManager::conflicts_data()
{
    // Each row gives the expected answer of both overloads. The one taking an index skips that
    // program slot but compares with every script; the one taking a name skips that script but
    // compares with every program slot.
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<int>("exceptIndex");
    QTest::addColumn<QString>("exceptName");
    QTest::addColumn<bool>("byIndex");
    QTest::addColumn<bool>("byName");
    // scripts: "farm" = "Ctrl + 1"
    QTest::newRow("spaces ignored") << "Ctrl+F2" << 0 << "farm" << true << true;
    QTest::newRow("own default excepted") << "Ctrl + F1" << 0 << "farm" << false << true;
    QTest::newRow("case kept") << "ctrl + f2" << 0 << "farm" << false << false;
    QTest::newRow("minus one compares all") << "Ctrl + F1" << -1 << "farm" << true << true;
    // Slot 4 is the boss key, whose own sequence is "Alt + X", so the match comes from the script
    // "farm".
    QTest::newRow("script sequence") << "Ctrl+1" << 4 << "other" << true << true;
    QTest::newRow("own script excepted") << "Ctrl + 1" << 4 << "farm" << true << false;
    // With an empty name the second overload reports no conflict, although "Alt + X" is a program
    // default.
    QTest::newRow("empty except name") << "Alt + X" << 0 << "" << true << false;
    QTest::newRow("free sequence") << "Ctrl + F9" << -1 << "farm" << false << false;
    QTest::newRow("disabled still blocks") << "Alt + Z" << 0 << "farm" << true << true;
}

void TestShortCutsManager::conflicts()
{
    QFETCH(QString, sequence);
    QFETCH(int, exceptIndex);
    QFETCH(QString, exceptName);
    QFETCH(bool, byIndex);
    QFETCH(bool, byName);
    ShortCutsManager table;
    table.updateConfig(QString("farm"), QString("Ctrl + 1"));
    // Disabled and without a sequence of its own, this slot still occupies its default "Alt + Z",
    // which the last data row relies on.
    table.updateConfig(ShortCutsManager::ScreenCapture, false, QString());
    QCOMPARE(table.checkConflicts(sequence, exceptIndex), byIndex);
    QCOMPARE(table.checkConflicts(sequence, exceptName), byName);
}

void TestShortCutsManager::emptySequenceMatchesScriptWithoutShortcut()
{
    ShortCutsManager table;
    // No program slot matches an empty sequence, because an unset one is compared by its default.
    // A script without a shortcut has no default and does match, so an empty sequence conflicts as
    // soon as some other script has none.
    QVERIFY(!table.checkConflicts(QString(), -1));
    table.updateConfig(QString("idle"), QString());
    QVERIFY(table.checkConflicts(QString(), -1));
    QVERIFY(!table.checkConflicts(QString(), QString("idle")));
    QVERIFY(table.checkConflicts(QString(), QString("other")));
}

void TestShortCutsManager::saveWritesProgramRecordsAndExistingScriptGroupsOnly()
{
    TempAppFolder folder;
    writeScriptsInfo({{"farm", "Ctrl + 1"}});
    ShortCutsManager table;
    table.loadShortCutsKey();
    table.updateConfig(ShortCutsManager::BossKey, false, "Ctrl + F9");
    table.updateConfig(QString("farm"), QString("Ctrl + 2"));
    // This script exists in memory only; neither way of saving may create a group for it in the
    // scripts file.
    table.updateConfig(QString("ghost"), QString("Ctrl + 3"));

    QVERIFY(table.saveConfig(ShortCutsManager::BossKey));
    QVERIFY(table.saveConfig(QString("ghost"))); // no group: nothing written, still true
    // False means that the table has no such record, unlike "ghost", which has a record but no
    // group.
    QVERIFY(!table.saveConfig(QString("missing")));
    QVERIFY(!table.saveConfig(ShortCutsManager::ShortCutIndex(8)));
    {
        QSettings config(folder.filePath("config.ini"), QSettings::IniFormat);
        QCOMPARE(config.value("shortcut/bosskeyenabled").toBool(), false);
        QCOMPARE(config.value("shortcut/bosskeykeysequence").toString(), QString("Ctrl + F9"));
        // Saving one slot leaves the settings of the other slots unwritten.
        QVERIFY(!config.contains("shortcut/screencapsequence"));
        QSettings scripts(ShortCutsManager::scriptsInfoPath(), QSettings::IniFormat);
        QCOMPARE(scripts.childGroups(), QStringList{"farm"});
        // "farm" was changed in memory but not yet saved, so the file still holds the old value.
        QCOMPARE(scripts.value("farm/shortcutKey").toString(), QString("Ctrl + 1"));
    }

    table.saveAllConfigs();
    QSettings config(folder.filePath("config.ini"), QSettings::IniFormat);
    // Eight program slots with two settings each make 16 keys; slots never changed are written
    // too, with an empty sequence.
    QCOMPARE(config.allKeys().size(), 16);
    QVERIFY(config.contains("shortcut/screencapsequence"));
    QCOMPARE(config.value("shortcut/screencapsequence").toString(), QString());
    QSettings scripts(ShortCutsManager::scriptsInfoPath(), QSettings::IniFormat);
    QCOMPARE(scripts.childGroups(), QStringList{"farm"});
    QCOMPARE(scripts.value("farm/shortcutKey").toString(), QString("Ctrl + 2"));

    ShortCutsManager reread;
    reread.loadShortCutsKey();
    QCOMPARE(reread.getShortCutSequcenWithDefault(ShortCutsManager::BossKey), QString("Ctrl + F9"));
    // The empty sequence written by saveAllConfigs() still reads back as the default, so saving
    // does not wipe defaults out.
    QCOMPARE(reread.getShortCutSequcenWithDefault(ShortCutsManager::ScreenCapture), QString("Alt + Z"));
    QVERIFY(!reread.getShortCutEnable(ShortCutsManager::BossKey));
}

void TestShortCutsManager::renameAndRemoveStayInMemory()
{
    TempAppFolder folder;
    writeScriptsInfo({{"a", "Ctrl + 1"}, {"b", "Ctrl + 2"}});
    // The file's bytes are kept for the comparison at the end, which proves that renaming and
    // removing did not write to it.
    const QByteArray before = [] {
        QFile f(ShortCutsManager::scriptsInfoPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ShortCutsManager table;
    table.loadShortCutsKey();

    // Renaming to the same name and renaming an unknown script both return false and change
    // nothing.
    QVERIFY(!table.renameShortcutByKey("a", "a"));
    QVERIFY(!table.renameShortcutByKey("zz", "a"));
    // The target name is already taken: the moved record replaces that of "b", whose "Ctrl + 2" is
    // lost from the table.
    QVERIFY(table.renameShortcutByKey("a", "b"));
    QCOMPARE(table.getShortCutSequence(QString("b")), QString("Ctrl + 1"));
    QVERIFY(table.getShortCutSequence(QString("a")).isEmpty());
    QVERIFY(!table.getShortCutsKey(QString("a")).enabled);

    QVERIFY(table.removeShortcutByKey("b"));
    QVERIFY(!table.removeShortcutByKey("b"));
    QVERIFY(!table.checkConflicts(QString("Ctrl + 1"), -1));

    QFile f(ShortCutsManager::scriptsInfoPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestShortCutsManager::outOfRangeAndClearedTable()
{
    ShortCutsManager table;
    // Valid indexes run from 0 to 7. Outside them, reading gives an empty, disabled record and
    // updating returns false.
    const auto eight = ShortCutsManager::ShortCutIndex(8);
    QVERIFY(table.getShortCutsKey(eight).defaultSequence.isEmpty());
    QVERIFY(!table.getShortCutEnable(eight));
    QVERIFY(table.getShortCutSequcenWithDefault(eight).isEmpty());
    QVERIFY(!table.updateConfig(eight, QString("F1")));
    QVERIFY(!table.updateConfig(ShortCutsManager::ShortCutIndex(-1), true, QString("F1")));

    // clear() drops the program slots together with their defaults, so valid indexes now act like
    // those out of range and "Alt + X" is free.
    table.clear();
    QVERIFY(table.getShortCutSequcenWithDefault(ShortCutsManager::ScriptStartResume).isEmpty());
    QVERIFY(!table.getShortCutEnable(ShortCutsManager::BossKey));
    QVERIFY(!table.updateConfig(ShortCutsManager::BossKey, QString("F1")));
    QVERIFY(!table.checkConflicts(QString("Alt + X"), -1));
}

void TestShortCutsManager::updateConfigKeepsStoredFlagsAndEnabled()
{
    TempAppFolder folder;
    {
        QSettings config(folder.filePath("config.ini"), QSettings::IniFormat);
        config.setValue("shortcut/scriptstop_enabled", false);
    }
    ShortCutsManager table;
    table.loadShortCutsKey();
    // The overload without a flag changes just the sequence: enabled stays false as loaded, and so
    // does the mark that it came from the file.
    QVERIFY(table.updateConfig(ShortCutsManager::ScriptStop, QString("Ctrl + F7")));
    const ShortCutsKey key = table.getShortCutsKey(ShortCutsManager::ScriptStop);
    QVERIFY(!key.enabled);
    QVERIFY(key.enabledStored);
    QCOMPARE(key.sequence, QString("Ctrl + F7"));

    // For an unknown name the flag passed is ignored and the new record is enabled. The same call
    // on the existing record, below, does apply it.
    QVERIFY(table.updateConfig(QString("new"), false, QString("F3")));
    QVERIFY(table.getShortCutsKey(QString("new")).enabled); // a created record is enabled
    QVERIFY(table.updateConfig(QString("new"), false, QString("F4")));
    QVERIFY(!table.getShortCutsKey(QString("new")).enabled);
    QVERIFY(table.updateConfig(QString("new"), QString("F5")));
    QVERIFY(!table.getShortCutsKey(QString("new")).enabled);
    QCOMPARE(table.getShortCutSequence(QString("new")), QString("F5"));
}

QTEST_GUILESS_MAIN(TestShortCutsManager)
#include "tst_shortcutsmanager.moc"
