/*
 * Checks how AppDbManager reads and stores the descriptive texts that belong to a keymap
 * configuration. A lookup goes by package, configuration name, mode and language, and the tests
 * vary these one after another. Reading from the defaults also leaves a copy in the local
 * database, so several tests load from the defaults first and then repeat the read locally. Saving
 * a keymap can write descriptions too, which the last test covers. A test has its own temporary
 * folder, with the default database built before the manager is constructed.
 */
#include "database/AppDbManager.h"
#include "keymap/KeyMappingConfig.h"

#include "DatabaseFixture.h"

#include <QtTest>

using namespace DatabaseFixture;

namespace {
// Sets only the fields a lookup goes by; texts are added by the test or filled in by a load. The
// language may stay empty, because the load functions take theirs as a separate argument.
KeyMappingConfig descRecord(const QString &package, const QString &name, int mode,
                            const QString &language = QString())
{
    KeyMappingConfig record;
    record.setAppName(package);
    record.setName(name);
    record.setMouseNavi(mode);
    record.setLanguage(language);
    return record;
}

QString descRow(const QString &package, const QString &name, int mode, const QString &language,
                const QString &text)
{
    // The text is used twice: "english" gives groups "group english" and touch1 "english", and
    // touch1 is read back as key item 0. The closing line break lets several rows be joined into
    // one script. Nothing is escaped, so the arguments must not contain apostrophes.
    return QStringLiteral(
               "insert into keymappings_desc(pkgName, cfgName, operateMode, language, groups, touch1) "
               "values('%1', '%2', %3, '%4', 'group %5', '%5');\n")
        .arg(package, name)
        .arg(mode)
        .arg(language, text);
}
} // namespace

class TestKeymapDesc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void languageFilter_data();
    void languageFilter();
    void localRowRoundTripsEveryText();
    void localReadOfTheAnyConfigurationMode();
    void defaultReadFallsBackToParentPackages_data();
    void defaultReadFallsBackToParentPackages();
    void saveKeymapStoresDescriptionsTheDefaultHas();

private:
    ShownDefaultName m_translator;
};

void TestKeymapDesc::initTestCase()
{
    QCoreApplication::installTranslator(&m_translator);
}

// For cn and en, only rows in that language count. Any other language accepts its own rows and
// English ones alike, and the first in table order wins, so the order in which the rows are joined
// is part of the case.
void TestKeymapDesc::languageFilter_data()
{
    QTest::addColumn<QString>("rowsSql");
    QTest::addColumn<QString>("language");
    // Empty: nothing is read.
    QTest::addColumn<QString>("read");
    const QString app = QStringLiteral("com.lang.game");
    const QString en = descRow(app, "Mine", 0, "en", "english");
    const QString cn = descRow(app, "Mine", 0, "cn", "chinese");
    const QString zh = descRow(app, "Mine", 0, "zh", "zhongwen");
    QTest::newRow("cn takes only cn") << en + cn << "cn"
                                      << "chinese";
    QTest::newRow("cn without cn rows") << en << "cn"
                                        << "";
    QTest::newRow("en without en rows") << cn << "en"
                                        << "";
    QTest::newRow("another language falls back to en") << en + cn << "ko"
                                                       << "english";
    // The English row was inserted first, so it is taken although a zh row exists; the next case
    // swaps the two and gets the zh text.
    QTest::newRow("its own rows or en: table order") << en + zh << "zh"
                                                     << "english";
    QTest::newRow("its own rows first in table order") << zh + en << "zh"
                                                       << "zhongwen";
    QTest::newRow("other configurations do not count") << descRow(app, "Else", 0, "en", "else") << "en"
                                                       << "";
    QTest::newRow("other modes do not count") << descRow(app, "Mine", 1, "en", "mode 1") << "en"
                                              << "";
}

void TestKeymapDesc::languageFilter()
{
    QFETCH(QString, rowsSql);
    QFETCH(QString, language);
    QFETCH(QString, read);
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder, rowsSql));
    AppDbManager manager;

    KeyMappingConfig fromDefault = descRecord(QStringLiteral("com.lang.game"), QStringLiteral("Mine"), 0);
    // A marker: when no row passes the filter, the load returns false and must leave the record's
    // texts alone.
    fromDefault.setKeyItemDesc(0, QStringLiteral("untouched"));
    QCOMPARE(manager.loadDefaultKeymapDesc(fromDefault, language, true), !read.isEmpty());
    QCOMPARE(fromDefault.getKeyItemDesc(0), read.isEmpty() ? QStringLiteral("untouched") : read);

    // The copy stored locally reads back through the same filter.
    KeyMappingConfig local = descRecord(QStringLiteral("com.lang.game"), QStringLiteral("Mine"), 0);
    // Succeeds only if the load above stored what it found. When nothing was read there is no
    // local copy either, so this read fails too.
    QCOMPARE(manager.loadKeymapDesc(local, language), !read.isEmpty());
    if (!read.isEmpty())
        QCOMPARE(local.getGroups(), QStringLiteral("group ") + read);
}

void TestKeymapDesc::localRowRoundTripsEveryText()
{
    TempAppFolder folder;
    AppDbManager manager;
    KeyMappingConfig saved
        = descRecord(QStringLiteral("com.texts"), QStringLiteral("It's \"mine\""), 1, QStringLiteral("en"));
    saved.setGroups(QStringLiteral("groups"));
    int n = 0;
    // Numbers the texts in the order they are set, so a text that lands in the wrong column is
    // recognised. The dash and the tick check that characters outside ASCII survive storage.
    const auto text = [&n] { return QStringLiteral("text %1 – ✓").arg(++n); };
    saved.setNaviWasdDesc(text());
    saved.setNaviLolDesc(text());
    saved.setNaviStopDesc(text());
    saved.setNaviLockDesc(text());
    saved.setShotAimDesc(text());
    saved.setShotLaunchDesc(text());
    saved.setSprintDesc(text());
    saved.setGpsDesc(text());
    saved.setGAccelDesc(text());
    saved.setAttackDesc(text());
    saved.setObserveDesc(text());
    saved.setSightDesc(text());
    saved.setView3dDesc(text());
    saved.setSkillCancelDesc(text());
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i)
        saved.setSkillDesc(i, text());
    for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i)
        saved.setSimuTrackDesc(i, text());
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i)
        saved.setKeyItemDesc(i, text());
    QVERIFY(manager.saveKeymapDesc(saved));
    // A second save of the configuration in another language replaces the row.
    saved.setLanguage(QStringLiteral("cn"));
    QVERIFY(manager.saveKeymapDesc(saved));
    QCOMPARE(scalar(localPath(folder), QStringLiteral("select count(*) from keymappings_desc;")).toInt(), 1);

    KeyMappingConfig loaded = descRecord(saved.getAppName(), saved.getName(), 1);
    QVERIFY(!manager.loadKeymapDesc(loaded, QStringLiteral("en")));
    QVERIFY(manager.loadKeymapDesc(loaded, QStringLiteral("cn")));
    QCOMPARE(loaded.getLanguage(), QStringLiteral("cn"));
    QCOMPARE(loaded.getGroups(), QStringLiteral("groups"));
    QCOMPARE(loaded.getNaviWasdDesc(), QStringLiteral("text 1 – ✓"));
    QCOMPARE(loaded.getSkillCancelDesc(), QStringLiteral("text 14 – ✓"));
    // The 14 single texts come first, so skill 0 has number 15 and skill 5 has 20. Simu track 0
    // follows with 21 and track 7 has 28, then key item 0 has 29 and key item 49 has 78. Checking
    // both sides of these borders catches a shift between the groups.
    QCOMPARE(loaded.getSkillDesc(5), QStringLiteral("text 20 – ✓"));
    QCOMPARE(loaded.getSimuTrackDesc(7), QStringLiteral("text 28 – ✓"));
    QCOMPARE(loaded.getKeyItemDesc(0), QStringLiteral("text 29 – ✓"));
    QCOMPARE(loaded.getKeyItemDesc(49), QStringLiteral("text 78 – ✓"));
}

void TestKeymapDesc::localReadOfTheAnyConfigurationMode()
{
    TempAppFolder folder;
    AppDbManager manager;
    KeyMappingConfig saved
        = descRecord(QStringLiteral("com.modes"), QStringLiteral("First"), 2, QStringLiteral("en"));
    saved.setGroups(QStringLiteral("mode two"));
    QVERIFY(manager.saveKeymapDesc(saved));
    // Mode 2 takes any configuration's texts; other modes only their own.
    KeyMappingConfig any = descRecord(QStringLiteral("com.modes"), QStringLiteral("Another"), 2);
    QVERIFY(manager.loadKeymapDesc(any, QStringLiteral("en")));
    QCOMPARE(any.getGroups(), QStringLiteral("mode two"));
    // The same texts are saved again under mode 0, so the failing read below is due to the other
    // configuration name and not to a missing mode 0 row.
    saved.setMouseNavi(0);
    QVERIFY(manager.saveKeymapDesc(saved));
    KeyMappingConfig named = descRecord(QStringLiteral("com.modes"), QStringLiteral("Another"), 0);
    QVERIFY(!manager.loadKeymapDesc(named, QStringLiteral("en")));
}

void TestKeymapDesc::defaultReadFallsBackToParentPackages_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<bool>("found");
    QTest::newRow("its own rows") << "com.example.arena" << true;
    // The last part is dropped step by step: com.example.arena.hd.eu, then com.example.arena.hd,
    // then com.example.arena, which has rows.
    QTest::newRow("five parts: tried down to three") << "com.example.arena.hd.eu" << true;
    // The name is com.example.arena without its last letter, so a search by prefix would wrongly
    // find it.
    QTest::newRow("three parts: only itself") << "com.example.aren" << false;
    QTest::newRow("no parent with rows") << "com.other.arena.hd.eu" << false;
}

void TestKeymapDesc::defaultReadFallsBackToParentPackages()
{
    QFETCH(QString, package);
    QFETCH(bool, found);
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    // The shipped configuration is looked up under its stored name.
    KeyMappingConfig record = descRecord(package, kShownDefault, 0);
    QCOMPARE(
        manager.hasDefaultKeymapDesc(descRecord(package, QStringLiteral("Default"), 0, QStringLiteral("en"))),
        found);
    QCOMPARE(manager.loadDefaultKeymapDesc(record, QStringLiteral("cn"), true), found);
    if (!found)
        return;
    QCOMPARE(record.getSkillDesc(3), QStringLiteral("大招"));
    // Kept under the package itself, so the next local read needs no fall-back.
    KeyMappingConfig local = descRecord(package, kShownDefault, 0);
    QVERIFY(manager.loadKeymapDesc(local, QStringLiteral("cn")));
    QCOMPARE(local.getSkillDesc(3), QStringLiteral("大招"));
    // Names the package that was asked for, not the parent whose row supplied the texts.
    QCOMPARE(scalar(localPath(folder), QStringLiteral("select pkgName from keymappings_desc;")).toString(),
             package);
}

void TestKeymapDesc::saveKeymapStoresDescriptionsTheDefaultHas()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    // An empty language takes English rows.
    KeyMappingConfig shipped = descRecord(QStringLiteral("com.example.game"), QStringLiteral("Default"), 0);
    // Differs from the shipped text, to show that the saved description comes from the record and
    // is not copied from the defaults.
    shipped.setKeyItemDesc(0, QStringLiteral("my jump"));
    QVERIFY(manager.hasDefaultKeymapDesc(shipped));
    QVERIFY(manager.saveKeymap(shipped, true));
    KeyMappingConfig mine = descRecord(QStringLiteral("com.example.game"), QStringLiteral("Mine"), 0);
    // The defaults have no descriptions for Mine, so saving its keymap adds no description row and
    // the query below finds only the one for Default.
    QVERIFY(!manager.hasDefaultKeymapDesc(mine));
    QVERIFY(manager.saveKeymap(mine, true));
    const QList<QVariantList> stored
        = rows(localPath(folder), QStringLiteral("select cfgName, touch1 from keymappings_desc;"));
    QCOMPARE(stored, (QList<QVariantList> { { "Default", "my jump" } }));
}

QTEST_GUILESS_MAIN(TestKeymapDesc)
#include "tst_keymapdesc.moc"
