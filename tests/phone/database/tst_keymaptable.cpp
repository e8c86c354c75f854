/*
 * KeyMappingConfig records are written through AppDbManager and read back as whole records, as
 * single fields or by plain SQL on the user's database. keymapTableRecord makes records whose
 * values depend on a seed, and keymapTableValues turns a record into a list that can be compared.
 * Each test has its own temporary folder; those that need default data build it before the
 * manager. The boolean given to saveKeymap decides whether the row becomes the app's current
 * configuration, which loadCurrentKeymap and currentKeymapField then look up.
 */
#include "database/AppDbManager.h"
#include "database/KeymapColumns.h"
#include "keymap/KeyMappingConfig.h"

#include "DatabaseFixture.h"

#include <QScopeGuard>
#include <QtTest>

using namespace DatabaseFixture;

namespace {
// The order matters as well: the shoot extras test joins this list into its select and lists the
// expected values in the same order.
const QStringList kShootExtraColumns { "draw_depandon_db",    "precise_match",     "wheel",
                                       "shoot_view_delay",    "shoot_view_repair", "shoot_view_offset_x",
                                       "shoot_view_offset_y", "shoot_view_edge",   "shoot_view_edge_ex" };

// Every field its own value, so a column read into the wrong field shows.
KeyMappingConfig keymapTableRecord(const QString &app, const QString &name, int mode, int seed)
{
    KeyMappingConfig r;
    r.setAppName(app);
    r.setName(name);
    r.setMouseNavi(mode);
    // Seed 3 gives version 3.3 and seed 5 gives 5.0. The two flags below follow the seed too: seed
    // 3 is odd and divisible by three, so mapping is disabled and display is on.
    r.setVersionValue(QStringLiteral("%1.%2").arg(seed % 7).arg(seed % 5));
    r.setKeyMappingEnable(seed % 2 == 0);
    r.setDisplay(seed % 3 == 0);
    r.setModified(true);
    r.setTransparent(seed + 1);
    r.setMouseMoveMode(seed + 2);
    // Seed 1 counts from 1001 and seed 2 from 2001, so a value left over from an earlier save is
    // recognised. This holds as long as one record draws fewer than a thousand numbers.
    int v = seed * 1000;
    // v is captured by reference, so successive calls go on counting through the whole record.
    const auto n = [&v] { return ++v; };
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i) {
        r.setKeyItemX(i, n());
        r.setKeyItemY(i, n());
        r.setKeyItemKey(i, n());
        r.setKeyItemMacros(i, QStringLiteral("macro %1 of %2").arg(i).arg(seed));
    }
    for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i) {
        r.setSimuTrackKey(i, n());
        r.setSimuTrackPoint(i, QStringLiteral("%1,%2,%3,%4").arg(n()).arg(n()).arg(n()).arg(n()));
    }
    // C++ doesn't fix the order in which arguments of one call are evaluated, so which parameter
    // gets which number may vary. The values still differ, and tests must compare with the
    // record's getters instead of literal numbers. The fractions, 0.25, 0.375, 0.5 and so on, are
    // exact in binary and survive storage as a double unchanged.
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i)
        r.setSkillValues(i, n(), n(), n(), n(), 0.25 + 0.125 * i);
    r.setNaviValues(n(), n(), n(), n(), n(), n(), n(), n(), 2.5, n(), n());
    r.setShotValues(n(), n(), n(), n(), n(), 1.75, 0.5);
    r.setMapViewValues(n(), n(), n());
    r.setGravityValues(n(), n(), n(), n(), n(), n());
    r.setGpsValues(n(), n(), n(), n(), n(), n(), n());
    r.setAttackValues(n(), n());
    r.setView3dValues(n(), n(), n(), n(), n(), n(), n());
    r.setSprintValues(n(), n());
    r.setMobaAidValues(n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n(), n());
    // The two flags are opposite, so swapping their columns would show. Seed 5 gives the texts e5
    // and x5.
    r.setShootExtrasValues(true, false, n(), n(), n(), n(), n(), QStringLiteral("e%1").arg(seed),
                           QStringLiteral("x%1").arg(seed));
    return r;
}

// The written values but the shoot extras, which a row read from the user's
// file takes from the default database.
QVariantList keymapTableValues(KeyMappingConfig record)
{
    // Values and column names run in parallel: the name at an index describes the value at that
    // index.
    QVariantList values = KeymapColumns::rowValues(record);
    const QStringList names = KeymapColumns::names();
    // Going backwards keeps the two lists in step, because removing an entry shifts only those
    // after it. A forward loop would drop the wrong values after the first match.
    for (int i = names.size() - 1; i >= 0; --i) {
        if (kShootExtraColumns.contains(names.at(i)))
            values.removeAt(i);
    }
    return values;
}

// The condition is put into the statement as it stands, so it must be valid SQL. The default of 1
// is true for any row and counts the whole table.
int keymapRowCount(const TempAppFolder &folder, const QString &where = QStringLiteral("1"))
{
    return scalar(localPath(folder), QStringLiteral("select count(*) from keymappings where %1;").arg(where))
        .toInt();
}
} // namespace

class TestKeymapTable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowRoundTripsEveryColumn();
    void secondSaveRewritesTheRow();
    void emptyAppNameWritesNothing();
    void currentMarkBelongsToTheApp();
    void shootExtrasComeFromTheDefaultDatabase();
    void defaultNameIsStoredShown();
    void namesAreStoredAndMatchedExactly();
    void fieldsReadAndPatch();
    void renameKeymapAppMovesEveryConfiguration();

private:
    // Qt keeps only a pointer to an installed translator, so it has to live as long as the test
    // object and not just during initTestCase.
    ShownDefaultName m_translator;
};

// Qt Test calls this once before the first test, so the translator is in place for the whole run.
void TestKeymapTable::initTestCase()
{
    QCoreApplication::installTranslator(&m_translator);
}

// One marked row is saved and read twice, first as a record and then as raw columns, because a
// record can't show what was written to columns without a field.
void TestKeymapTable::rowRoundTripsEveryColumn()
{
    TempAppFolder folder;
    AppDbManager manager;
    const KeyMappingConfig saved
        = keymapTableRecord(QStringLiteral("com.round.trip"), QStringLiteral("Mine"), 1, 3);
    QVERIFY(manager.saveKeymap(saved, true));

    KeyMappingConfig loaded;
    QVERIFY(manager.loadCurrentKeymap(QStringLiteral("com.round.trip"), &loaded));
    QCOMPARE(keymapTableValues(loaded), keymapTableValues(saved));
    QCOMPARE(loaded.getName(), QStringLiteral("Mine"));
    // Loading leaves the shoot extras unread, which is why the comparison above goes through
    // keymapTableValues.
    QVERIFY(!loaded.isShootExtrasLoaded());

    // Columns that belong to no field are written as constants, whatever the record held.
    QStringList fixed { "keyItem_32_x", "keyItem_32_y", "keyItem_32_key" };
    // Adds keyItem_touch_slide_1_stop_move up to number 6, making nine constant columns with the
    // three above.
    for (int n = 1; n <= 6; ++n)
        fixed << QStringLiteral("keyItem_touch_slide_%1_stop_move").arg(n);
    const QList<QVariantList> raw = rows(
        localPath(folder), QStringLiteral("select %1, current from keymappings;").arg(fixed.join(',')));
    QCOMPARE(raw.size(), 1);
    QVariantList expected;
    for (int i = 0; i < fixed.size(); ++i)
        expected << 0;
    // The last selected column is the mark, set by the true given to saveKeymap; the nine before
    // it must be 0.
    expected << 1;
    QCOMPARE(raw.first(), expected);
}

void TestKeymapTable::secondSaveRewritesTheRow()
{
    TempAppFolder folder;
    AppDbManager manager;
    // Both names are saved twice with different seeds, so any value of seed 1 that survives the
    // second save breaks the comparison. The second save is also the one that sets the mark, which
    // lets loadCurrentKeymap find the row.
    for (const QString &name : { QStringLiteral("Mine"), QString() }) {
        QVERIFY(manager.saveKeymap(keymapTableRecord(QStringLiteral("com.twice"), name, 0, 1), false));
        const KeyMappingConfig second = keymapTableRecord(QStringLiteral("com.twice"), name, 0, 2);
        QVERIFY(manager.saveKeymap(second, true));
        KeyMappingConfig loaded;
        QVERIFY(manager.loadCurrentKeymap(QStringLiteral("com.twice"), &loaded));
        QCOMPARE(keymapTableValues(loaded), keymapTableValues(second));
    }
    // One row per name, the empty one included.
    QCOMPARE(keymapRowCount(folder), 2);
}

void TestKeymapTable::emptyAppNameWritesNothing()
{
    TempAppFolder folder;
    // The default data gets a description with the same empty app, name, language and mode as the
    // record below, so a description copied by mistake would have a source to come from.
    QVERIFY(
        buildDefaults(folder,
                      QStringLiteral("insert into keymappings_desc(pkgName, cfgName, language, operateMode) "
                                     "values('', 'Mine', 'en', 0);")));
    AppDbManager manager;
    KeyMappingConfig record = keymapTableRecord(QString(), QStringLiteral("Mine"), 0, 1);
    // Without this the record wouldn't match the language of the seeded description.
    record.setLanguage(QStringLiteral("en"));
    QVERIFY(!manager.saveKeymap(record, true));
    QVERIFY(!manager.storeKeymap(record, true));
    QCOMPARE(keymapRowCount(folder), 0);
    // Refusing the record means no description row either, not just no keymap row.
    QCOMPARE(scalar(localPath(folder), QStringLiteral("select count(*) from keymappings_desc;")).toInt(), 0);
}

// An app has one mark across its modes: saving 'Click' in mode 1 takes it from 'Walk' in mode 0,
// while com.other keeps its own.
void TestKeymapTable::currentMarkBelongsToTheApp()
{
    TempAppFolder folder;
    AppDbManager manager;
    const QString app = QStringLiteral("com.marks");
    QVERIFY(manager.saveKeymap(keymapTableRecord(app, QStringLiteral("Walk"), 0, 1), true));
    QVERIFY(manager.saveKeymap(keymapTableRecord(app, QStringLiteral("Click"), 1, 2), true));
    QVERIFY(manager.saveKeymap(keymapTableRecord(QStringLiteral("com.other"), QStringLiteral("Walk"), 0, 3),
                               true));
    KeyMappingConfig loaded;
    QVERIFY(manager.loadCurrentKeymap(app, &loaded));
    QCOMPARE(loaded.getName(), QStringLiteral("Click"));
    // One mark for com.marks and one for com.other, out of three rows.
    QCOMPARE(keymapRowCount(folder, QStringLiteral("current == 1")), 2);
    QCOMPARE(manager.currentKeymapField(app, QStringLiteral("mouse_navi")).toInt(), 1);

    // Saving the marked configuration unmarked takes the app's mark away.
    QVERIFY(manager.saveKeymap(keymapTableRecord(app, QStringLiteral("Click"), 1, 4), false));
    // A failed load must leave the caller's record as it was, so it starts with a name that would
    // show any change.
    KeyMappingConfig untouched;
    untouched.setName(QStringLiteral("as it was"));
    QVERIFY(!manager.loadCurrentKeymap(app, &untouched));
    QCOMPARE(untouched.getName(), QStringLiteral("as it was"));
    // Taking the mark from com.marks must not touch the other app's.
    QVERIFY(manager.loadCurrentKeymap(QStringLiteral("com.other"), &loaded));
}

void TestKeymapTable::shootExtrasComeFromTheDefaultDatabase()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    // The current store is a global pointer to a local object.
    KeymapStore::setCurrent(&manager);
    // The guard also runs when a failed QVERIFY returns early. Being declared after the manager,
    // it is run first, so the global pointer is cleared before the manager is destroyed.
    auto restore = qScopeGuard([] { KeymapStore::setCurrent(nullptr); });
    const QString app = QStringLiteral("com.example.shooter");
    const QString extras = kShootExtraColumns.join(',');
    // The record's own shoot extras are written as they are ...
    KeyMappingConfig own = keymapTableRecord(app, QStringLiteral("Mine"), 0, 5);
    QVERIFY(manager.saveKeymap(own, true));
    // The flags true and false are stored as 1 and 0, and the last two texts come from seed 5.
    QCOMPARE(rows(localPath(folder), QStringLiteral("select %1 from keymappings;").arg(extras)).first(),
             (QVariantList { 1, 0, own.getWheel(), own.getShootViewDelay(), own.getShootViewRepair(),
                             own.getShootViewOffsetX(), own.getShootViewOffsetY(), "e5", "x5" }));

    // ... but a row read back and written again carries the default database's.
    KeyMappingConfig loaded;
    QVERIFY(manager.loadCurrentKeymap(app, &loaded));
    // The loaded record brings no shoot extras of its own from the user's file, so the save has to
    // fill them in.
    QVERIFY(manager.saveKeymap(loaded, true));
    // The numbers drawn for seed 5 lie above 5000, so values such as 120 or 60 can't be left over
    // from the first save.
    QCOMPARE(rows(localPath(folder), QStringLiteral("select %1 from keymappings;").arg(extras)).first(),
             (QVariantList { 1, 1, 1, 120, 2, 60, 70, "10:15:90:85", "" }));
}

void TestKeymapTable::defaultNameIsStoredShown()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    KeyMappingConfig record;
    // The last argument picks the source: true reads the default database, false the user's own
    // file, as in the loads below.
    QVERIFY(manager.loadKeymap(QStringLiteral("com.example.game"), record, kShownDefault, 1, true));
    QCOMPARE(record.getName(), kShownDefault);
    QCOMPARE(record.getMouseNavi(), 1);
    QVERIFY(manager.saveKeymap(record, true));
    QCOMPARE(
        manager.currentKeymapField(QStringLiteral("com.example.game"), QStringLiteral("name")).toString(),
        kShownDefault);
    // Saving must keep the shown name as the key in the user's file. Looking for the literal
    // 'Default' there has to find nothing.
    KeyMappingConfig local;
    QVERIFY(manager.loadKeymap(QStringLiteral("com.example.game"), local, kShownDefault, 1, false));
    QVERIFY(
        !manager.loadKeymap(QStringLiteral("com.example.game"), local, QStringLiteral("Default"), 1, false));
    // This also runs after the failed lookup, which therefore can't have replaced the record
    // loaded before it.
    QVERIFY(local.isSame(record));
}

// Names have to be compared for equality, not by pattern: with LIKE, 'a_b' would also match 'axb',
// and '100%' would match '100x'. The app name holds a quote and both wildcards for the same
// reason.
void TestKeymapTable::namesAreStoredAndMatchedExactly()
{
    TempAppFolder folder;
    AppDbManager manager;
    const QString app = QStringLiteral("com.o'brien.100%_game");
    // Covers quotes, wildcards, text beyond ASCII, a name of 3000 characters and a name that is
    // itself SQL.
    const QStringList names {
        "it's mine", "100%", "a_b", "配置 “一”", QString(3000, QChar(0x263A)), "'; drop table keymappings; --"
    };
    for (const QString &name : names) {
        // The second save has to find the row written by the first. If a name were altered on its
        // way in or out, twelve saves would leave more than six rows.
        for (int save = 0; save < 2; ++save)
            QVERIFY2(manager.saveKeymap(keymapTableRecord(app, name, 0, save + 1), true),
                     qPrintable(name.left(20)));
    }
    QCOMPARE(keymapRowCount(folder), names.size());
    for (const QString &name : names) {
        QVERIFY(manager.hasKeymapRow(app, name, 0));
        QCOMPARE(manager.keymapField(app, name, 0, QStringLiteral("name")).toString(), name);
        KeyMappingConfig loaded;
        QVERIFY(manager.loadKeymap(app, loaded, name, 0, false));
        QCOMPARE(loaded.getName(), name);
    }
    // Wildcards and quotes are letters like any other.
    for (const QString &lookalike : { "axb", "100x", "its mine", "com.o'brien.100x_game" })
        QVERIFY2(!manager.hasKeymapRow(app, lookalike, 0) && !manager.hasKeymapRow(lookalike, "a_b", 0),
                 qPrintable(lookalike));
    // SQLite's LIKE ignores the case of ASCII letters, so a pattern match would wrongly find 'a_b'
    // here.
    QVERIFY(!manager.hasKeymapRow(app, QStringLiteral("A_B"), 0));
}

void TestKeymapTable::fieldsReadAndPatch()
{
    TempAppFolder folder;
    AppDbManager manager;
    const QString app = QStringLiteral("com.fields");
    QVERIFY(manager.saveKeymap(keymapTableRecord(app, QStringLiteral("Mine"), 0, 1), true));
    QCOMPARE(manager.keymapField(app, QStringLiteral("Mine"), 0, QStringLiteral("modified")).toInt(), 1);
    // An unknown name, the wrong mode and an unknown column all give an invalid QVariant, which a
    // caller can tell from a stored 0.
    QVERIFY(!manager.keymapField(app, QStringLiteral("Other"), 0, QStringLiteral("modified")).isValid());
    QVERIFY(!manager.keymapField(app, QStringLiteral("Mine"), 1, QStringLiteral("modified")).isValid());
    QVERIFY(!manager.keymapField(app, QStringLiteral("Mine"), 0, QStringLiteral("no_such_column")).isValid());
    // SQL can't bind a column name as a parameter, so text that isn't a column has to be refused
    // before it becomes part of a statement.
    QVERIFY(!manager.keymapField(app, QStringLiteral("Mine"), 0, QStringLiteral("name from keymappings; --"))
                 .isValid());

    // Seed 1 stored 2 here, so reading 40 proves that the update reached the row.
    QVERIFY(manager.updateCurrentKeymapField(app, QStringLiteral("transparent"), 40));
    QVERIFY(manager.updateCurrentKeymapField(app, QStringLiteral("display"), false));
    QCOMPARE(manager.currentKeymapField(app, QStringLiteral("transparent")).toInt(), 40);
    KeyMappingConfig loaded;
    QVERIFY(manager.loadCurrentKeymap(app, &loaded));
    QCOMPARE(loaded.getTransparent(), 40);
    QVERIFY(!loaded.getDisplay());
    // Refused like the reading side: the text would otherwise set two columns at once.
    QVERIFY(!manager.updateCurrentKeymapField(app, QStringLiteral("transparent = 0, name"), 1));
    // An app without a marked row: nothing changes, and that is no failure.
    QVERIFY(manager.updateCurrentKeymapField(QStringLiteral("com.none"), QStringLiteral("transparent"), 10));
    // The only row is the one of com.fields, and it still holds 40.
    QCOMPARE(keymapRowCount(folder, QStringLiteral("transparent == 10")), 0);
}

// Renaming neither merges nor replaces: com.to already has 'X' in mode 0, and the 'X' moved in
// from com.from stands beside it. Two moved rows and one former row make three.
void TestKeymapTable::renameKeymapAppMovesEveryConfiguration()
{
    TempAppFolder folder;
    AppDbManager manager;
    QVERIFY(
        manager.saveKeymap(keymapTableRecord(QStringLiteral("com.from"), QStringLiteral("X"), 0, 1), false));
    QVERIFY(
        manager.saveKeymap(keymapTableRecord(QStringLiteral("com.from"), QStringLiteral("Y"), 1, 2), false));
    QVERIFY(
        manager.saveKeymap(keymapTableRecord(QStringLiteral("com.to"), QStringLiteral("X"), 0, 3), false));
    QVERIFY(manager.renameKeymapApp(QStringLiteral("com.from"), QStringLiteral("com.to")));
    QCOMPARE(keymapRowCount(folder, QStringLiteral("appName == 'com.to'")), 3);
    QCOMPARE(keymapRowCount(folder, QStringLiteral("appName == 'com.to' and name == 'X'")), 2);
    QCOMPARE(keymapRowCount(folder, QStringLiteral("appName == 'com.from'")), 0);
}

// The tests need a QCoreApplication, which the translator is installed on, but no GUI platform.
QTEST_GUILESS_MAIN(TestKeymapTable)
#include "tst_keymaptable.moc"
