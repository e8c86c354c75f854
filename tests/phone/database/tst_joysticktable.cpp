/*
 * Checks how AppDbManager stores, finds, renames and deletes joystick configurations, and how it
 * reads them from the shipped defaults. A test makes its own temporary folder, builds a default
 * database there if it needs one, then constructs the manager and calls it. Results are compared
 * with the record that went in, or with rows read straight from the local database file. The tests
 * share only the installed translator, which supplies the shown form of the stored name Default,
 * so none depends on another having run.
 */
#include "database/AppDbManager.h"
#include "database/JoystickColumns.h"

#include "DatabaseFixture.h"

#include <QtTest>

using namespace DatabaseFixture;

namespace {
// Gives neighbouring fields different values, so that swapped columns show up in a comparison. The
// float fields count up from seed * 100 in steps of 0.25: seed 3 gives stickX[0] 300.25, stickY[0]
// 300.5 and stickSen[0] 300.75. Quarters of this size are exact in a float, so the values can be
// compared without a tolerance.
JoystickConfig joystickTableRecord(const QString &package, const QString &name, int seed)
{
    JoystickConfig r;
    r.pkgName = package;
    r.name = name;
    float v = seed * 100.0f;
    // Holds v by reference, so each call moves the counter on and the order of the assignments
    // below decides which field gets which value.
    const auto n = [&v] { return v += 0.25f; };
    r.stickX[0] = n();
    r.stickY[0] = n();
    r.stickSen[0] = n();
    r.stickX[1] = n();
    r.stickY[1] = n();
    r.stickSen[1] = n();
    r.lStickRange = n();
    r.rStickRangeX = n();
    r.rStickRangeY = n();
    for (int i = 0; i < JoystickConfig::kPovCount; ++i) {
        r.povX[i] = n();
        r.povY[i] = n();
        r.povMacros[i] = QStringLiteral("pov %1/%2").arg(i).arg(seed);
    }
    for (int i = 0; i < JoystickConfig::kButtonCount; ++i) {
        r.btnX[i] = n();
        r.btnY[i] = n();
        r.btnKey[i] = 1000 * seed + i;
        r.btnMacros[i] = QStringLiteral("button %1/%2").arg(i).arg(seed);
    }
    r.modified = seed;
    return r;
}

// The condition is pasted into the statement as it stands, so it must be valid SQL; passing 1
// counts the whole table.
int joystickRowCount(const TempAppFolder &folder, const QString &where)
{
    return scalar(localPath(folder), QStringLiteral("select count(*) from joystick where %1;").arg(where))
        .toInt();
}
} // namespace

class TestJoystickTable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recordRoundTripsEveryColumn();
    void saveUpdatesAndMarksCurrent();
    void rowsOfOnePairAreHandledTogether();
    void defaultRowsReadInShownForm();
    void olderDefaultTableReadsWithEmptyMacros();

private:
    ShownDefaultName m_translator;
};

void TestJoystickTable::initTestCase()
{
    // Qt Test runs this before the first test. Qt keeps only the pointer, so the translator is a
    // member and lives as long as the tests that need shown names.
    QCoreApplication::installTranslator(&m_translator);
}

void TestJoystickTable::recordRoundTripsEveryColumn()
{
    TempAppFolder folder;
    AppDbManager manager;
    // The apostrophe and the double quotes would end a literal early if the manager pasted names
    // into its SQL unescaped.
    const JoystickConfig saved
        = joystickTableRecord(QStringLiteral("com.o'pad"), QStringLiteral("Pad \"1\""), 3);
    QVERIFY(manager.saveJoystickConfig(saved, true));
    JoystickConfig current;
    QVERIFY(manager.loadCurrentJoystickConfig(saved.pkgName, &current));
    QCOMPARE(JoystickColumns::rowValues(current), JoystickColumns::rowValues(saved));
    JoystickConfig byName;
    QVERIFY(manager.loadJoystickConfig(saved.pkgName, saved.name, byName, false));
    QCOMPARE(JoystickColumns::rowValues(byName), JoystickColumns::rowValues(saved));
    QCOMPARE(manager.joystickField(saved.pkgName, saved.name, QStringLiteral("modified")).toInt(), 3);
    // An unknown configuration and an unknown column both give an invalid QVariant. Checking
    // isValid matters, because toInt would turn either into 0, which could pass for a stored
    // value.
    QVERIFY(
        !manager.joystickField(saved.pkgName, QStringLiteral("Other"), QStringLiteral("modified")).isValid());
    QVERIFY(!manager.joystickField(saved.pkgName, saved.name, QStringLiteral("nothing")).isValid());
}

void TestJoystickTable::saveUpdatesAndMarksCurrent()
{
    TempAppFolder folder;
    AppDbManager manager;
    const QString package = QStringLiteral("com.pad");
    QVERIFY(manager.createJoystickConfig(package, QStringLiteral("First"), true));
    QVERIFY(manager.saveJoystickConfig(joystickTableRecord(package, QStringLiteral("Second"), 1), true));
    const JoystickConfig updated = joystickTableRecord(package, QStringLiteral("First"), 2);
    // First already has a row, so this save updates it and the count stays at 2. The false leaves
    // the current mark on Second, which took it from First one save earlier.
    QVERIFY(manager.saveJoystickConfig(updated, false));
    QCOMPARE(joystickRowCount(folder, QStringLiteral("1")), 2);
    JoystickConfig current;
    QVERIFY(manager.loadCurrentJoystickConfig(package, &current));
    QCOMPARE(current.name, QStringLiteral("Second"));
    QCOMPARE(manager.joystickField(package, QStringLiteral("First"), QStringLiteral("modified")).toInt(), 2);

    // A name without a row leaves the package without a current configuration.
    manager.setCurrentConfig(package, QStringLiteral("Third"));
    // Carries a marker name to prove that a failed load does not touch the caller's record.
    JoystickConfig untouched;
    untouched.name = QStringLiteral("as it was");
    QVERIFY(!manager.loadCurrentJoystickConfig(package, &untouched));
    QCOMPARE(untouched.name, QStringLiteral("as it was"));
    QCOMPARE(joystickRowCount(folder, QStringLiteral("current == 1")), 0);
}

void TestJoystickTable::rowsOfOnePairAreHandledTogether()
{
    TempAppFolder folder;
    AppDbManager manager;
    const QString package = QStringLiteral("com.twins");
    QVERIFY(manager.createJoystickConfig(package, QStringLiteral("Twin"), false));
    // A package and name may occur in more than one row: creating the pair again succeeds and adds
    // a second row, while the list of names below shows Twin once.
    QVERIFY(manager.createJoystickConfig(package, QStringLiteral("Twin"), false));
    QVERIFY(manager.createJoystickConfig(package, QStringLiteral("Single"), false));
    QCOMPARE(manager.joystickConfigNames(package, false), (QStringList { "Twin", "Single" }));
    QVERIFY(manager.updateJoystickRow(joystickTableRecord(package, QStringLiteral("Twin"), 4)));
    QCOMPARE(joystickRowCount(folder, QStringLiteral("name == 'Twin' and modified == 4")), 2);

    // Renaming onto a taken name joins the two; a delete takes every row of the pair.
    QVERIFY(manager.renameJoystickConfig(package, QStringLiteral("Single"), QStringLiteral("Twin")));
    // Two Twin rows plus the renamed Single make three.
    QCOMPARE(joystickRowCount(folder, QStringLiteral("name == 'Twin'")), 3);
    QVERIFY(manager.deleteJoystickConfig(package, QStringLiteral("Twin")));
    QCOMPARE(joystickRowCount(folder, QStringLiteral("1")), 0);
    QVERIFY(manager.joystickConfigNames(package, false).isEmpty());
}

void TestJoystickTable::defaultRowsReadInShownForm()
{
    TempAppFolder folder;
    QVERIFY(buildDefaults(folder));
    AppDbManager manager;
    QCOMPARE(manager.joystickConfigNames(QStringLiteral("com.example.shooter"), true),
             (QStringList { kShownDefault, "Sniper" }));
    // No name: the package's first row in table order.
    JoystickConfig first;
    // The last argument picks the database: true reads the shipped defaults, false the local one,
    // which is still empty and so fails the same request below.
    QVERIFY(manager.loadJoystickConfig(QStringLiteral("com.example.shooter"), QString(), first, true));
    QCOMPARE(first.name, kShownDefault);
    QCOMPARE(first.btnKey[0], 1006);
    QCOMPARE(first.btnMacros[1], QStringLiteral("repeat:80"));
    QVERIFY(!manager.loadJoystickConfig(QStringLiteral("com.example.shooter"), QString(), first, false));

    // Stored again under the stored name, the shown name reads back.
    first.name = manager.translateConfigName(first.name, true);
    QVERIFY(manager.saveJoystickConfig(first, true));
    QCOMPARE(scalar(localPath(folder), QStringLiteral("select name from joystick;")).toString(),
             QStringLiteral("Default"));
    QCOMPARE(manager.joystickConfigNames(QStringLiteral("com.example.shooter"), false),
             QStringList { kShownDefault });
}

void TestJoystickTable::olderDefaultTableReadsWithEmptyMacros()
{
    TempAppFolder folder;
    // A table with just five columns. LStickX feeds stickX[0] and btn1Key feeds btnKey[0], since
    // the column numbers start at 1 and the array indexes at 0.
    QVERIFY(buildFile(
        defaultPath(folder),
        QStringLiteral("create table joystick(pkgName TEXT, name TEXT, current INT, LStickX FLOAT, "
                       "btn1Key INT);\ninsert into joystick values('com.old', 'Default', 0, 0.5, 3);")));
    AppDbManager manager;
    // Filled beforehand so that leftovers would be noticed: btnKey[0] starts as 1000 and must
    // become 3, and modified starts as 1 and must become 0.
    JoystickConfig record = joystickTableRecord(QStringLiteral("x"), QStringLiteral("y"), 1);
    QVERIFY(manager.loadJoystickConfig(QStringLiteral("com.old"), QStringLiteral("Default"), record, true));
    QCOMPARE(record.stickX[0], 0.5f);
    QCOMPARE(record.btnKey[0], 3);
    // Every member is overwritten, the missing ones with 0 or the empty text.
    QCOMPARE(record.btnMacros[0], QString());
    QCOMPARE(record.povMacros[3], QString());
    QCOMPARE(record.btnX[5], 0.0f);
    QCOMPARE(record.modified, 0);
}

QTEST_GUILESS_MAIN(TestJoystickTable)
#include "tst_joysticktable.moc"
