/*
 * Tests the KeyMappingConfig record through its accessors: defaults, index bounds, copying, late
 * loading of the shoot extras, the group setters, and two comparisons, isSame with tolerances and
 * operator== without. Three helpers carry much of the work: rowOrder flattens a record into a
 * list, distinctRow turns such a list into recognisable values, and readRow feeds them back
 * through the group setters, so that a misplaced field shows as a position that differs.
 * initTestCase installs one FakeKeymapStore that later tests share, which is why its read counter
 * is compared with a value taken at the start of a test.
 */
#include "FakeKeymapStore.h"

#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"

#include <QtTest>

#include <functional>

namespace {

// Every field the row reader fills, in the order it passes them to the group
// setters (the shoot extras last).
QVariantList rowOrder(KeyMappingConfig &c)
{
    // The order is a contract with readRow, which takes values by count alone. With 50 key items,
    // 8 tracks and 6 skills the list has 320 entries: 0 to 7 are the version and base values, 8 to
    // 207 the key items, 208 to 223 the tracks, 224 to 241 navigation and shot, 242 to 271 the
    // skills, 272 to 310 the groups after them, and 311 to 319 the shoot extras. A getter moved
    // here needs the same move in readRow.
    QVariantList v{c.getVersion(),     c.getKeyMappingEnable(), c.getDisplay(),      c.getModified(),
                   c.getMouseNavi(),   c.getTransparent(),      c.getMouseMoveMode(), c.getName()};
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i)
        v << c.getKeyItemX(i) << c.getKeyItemY(i) << c.getKeyItemKey(i) << c.getKeyItemMacros(i);
    for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i)
        v << c.getSimuTrackKey(i) << c.getSimuTrackPoint(i);
    v << c.getWasdX() << c.getWasdY() << c.getNaviRange() << c.getNaviUpKey() << c.getNaviDownKey()
      << c.getNaviLeftKey() << c.getNaviRightKey() << c.getNaviStopKey() << c.getNaviStopModulus()
      << c.getNaviLockKey() << c.getNaviFastMode();
    v << c.getShotX() << c.getShotY() << c.getShootMode() << c.getShotViewX() << c.getShotViewY()
      << c.getShootViewSen() << c.getShootViewVSen();
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i)
        v << c.getSkillX(i) << c.getSkillY(i) << c.getSkillKey(i) << c.getSkillFeatures(i) << c.getSkillRange(i);
    v << c.getMapViewX() << c.getMapViewY() << c.getMapViewKey();
    v << c.getGravityAcclX() << c.getGravityAcclY() << c.getTiltUpKey() << c.getTiltDownKey()
      << c.getTiltLeftKey() << c.getTiltRightKey();
    v << c.getGpsX() << c.getGpsY() << c.getGpsRange() << c.getGpsNorthKey() << c.getGpsSouthKey()
      << c.getGpsWestKey() << c.getGpsEastKey();
    v << c.getAttackX() << c.getAttackY();
    v << c.getView3dX() << c.getView3dY() << c.getView3dUpKey() << c.getView3dDownKey() << c.getView3dLeftKey()
      << c.getView3dRightKey() << c.getView3dTimeout();
    v << c.getSprintMode() << c.getTakeMedicineMode();
    v << c.getMapX() << c.getMapY() << c.getMapKey() << c.getScoreX() << c.getScoreY() << c.getScoreKey()
      << c.getCancelSkillX() << c.getCancelSkillY() << c.getCancelSkillKey() << c.getSightX() << c.getSightY()
      << c.getSightKey();
    // Reading the extras can load them: shootExtrasLoadOnceFromTheDefaultDatabase shows
    // getShootViewDelay turning isShootExtrasLoaded true. A test that needs the unloaded state has
    // to check it before calling rowOrder.
    v << c.getDrawDependOnDb() << c.getPreciseMatch() << c.getWheel() << c.getShootViewDelay()
      << c.getShootViewRepair() << c.getShootViewOffsetX() << c.getShootViewOffsetY() << c.getShootViewEdge()
      << c.getShootViewEdgeEx();
    return v;
}

// Calls the group setters as the row reader does, taking the values in
// rowOrder's order.
void readRow(KeyMappingConfig &c, const QVariantList &row, bool fromDefaultDb)
{
    // One cursor runs through the whole row, so a wrong count in one take call shifts the groups
    // behind it. The counts add up to rowOrder's length: 1 + 7 + 200 + 16 + 11 + 7 + 30 + 3 + 6 +
    // 7 + 2 + 7 + 2 + 12 + 9 = 320.
    int n = 0;
    // Arguments of one call are evaluated in no set order: take them first.
    auto take = [&](int count) {
        QVariantList v;
        // value() gives an invalid QVariant past the end of the list, where operator[] would
        // assert. An empty row thus stands for one without columns, which
        // groupSettersKeepFieldsOfInvalidValues relies on.
        for (int i = 0; i < count; ++i)
            v << row.value(n++);
        return v;
    };
    QVariantList v = take(1);
    c.setVersionValue(v[0]);
    v = take(7);
    // Of the group setters called here, this one alone takes fromDefaultDb. It decides whether the
    // name "Default" is shown translated.
    c.setBaseValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], fromDefaultDb);
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i) {
        v = take(4);
        c.setKeyItemValues(i, v[0], v[1], v[2], v[3]);
    }
    for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i) {
        v = take(2);
        c.setSimuTrackValues(i, v[0], v[1]);
    }
    v = take(11);
    c.setNaviValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
    v = take(7);
    c.setShotValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i) {
        v = take(5);
        c.setSkillValues(i, v[0], v[1], v[2], v[3], v[4]);
    }
    v = take(3);
    c.setMapViewValues(v[0], v[1], v[2]);
    v = take(6);
    c.setGravityValues(v[0], v[1], v[2], v[3], v[4], v[5]);
    v = take(7);
    c.setGpsValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    v = take(2);
    c.setAttackValues(v[0], v[1]);
    v = take(7);
    c.setView3dValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    v = take(2);
    c.setSprintValues(v[0], v[1]);
    v = take(12);
    c.setMobaAidValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
    v = take(9);
    c.setShootExtrasValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

// A value of each field's type that differs from its neighbours'.
QVariantList distinctRow(const QVariantList &shape)
{
    QVariantList row;
    for (int i = 0; i < shape.size(); ++i) {
        switch (int(shape[i].type())) {
        case QMetaType::Bool:
            // With two values to choose from, a bool can be made to differ from the shape's but
            // not also from a neighbouring bool: enable and display, both true by default, both
            // become false. A setter that skips one leaves it true.
            row << QVariant(!shape[i].toBool());
            break;
        case QMetaType::Float:
            // A quarter is exact in binary, so the value survives storage in a float and can be
            // compared with ==. The stop modulus, at index 232, gets 232.25.
            row << QVariant(float(i) + 0.25f);
            break;
        case QMetaType::QString:
            row << QVariant(QStringLiteral("text %1").arg(i));
            break;
        default:
            row << QVariant(1000 + i);
        }
    }
    return row;
}

// The one game the fake store has read-only fields for. Just the loading test gives its records
// this name, so the extras are not yet cached when that test counts the reads.
const QString kConfigShooter = QStringLiteral("com.studio.shooter");

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase first. A slot with the suffix
// _data is no test of its own: it fills the table for the slot of the same name, which then runs
// once per row.
class TestKeyMappingConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void defaultRecord();
    void indexedAccessorsIgnoreIndexesOutsideTheArray_data();
    void indexedAccessorsIgnoreIndexesOutsideTheArray();
    void copyHoldsEverySlot();
    void shootExtrasLoadOnceFromTheDefaultDatabase();

    void groupSettersFillEveryFieldInRowOrder();
    void groupSettersKeepFieldsOfInvalidValues();
    void tracksAndSkillsTestOneValueForTheWhole();
    void defaultNamesAreShownTranslated();

    void isSameTolerances_data();
    void isSameTolerances();
    void isSameLoadsNothing();
    void equalityTakesEveryField_data();
    void equalityTakesEveryField();

private:
    // Installed by address, so it has to live as long as records may ask for their extras. Its
    // read counts run on from test to test.
    FakeKeymapStore store;
};

// Gives the shooter values that differ from the defaults, such as a delay of 300 instead of -1.
// The vertical offset is left alone, so the loading test can see 65 come through for a field not
// set.
void TestKeyMappingConfig::initTestCase()
{
    ShootExtras shooter;
    shooter.wheel = 0;
    shooter.shootViewDelay = 300;
    shooter.shootViewOffsetX = 10;
    shooter.shootViewEdge = QStringLiteral("5:6:7:8");
    store.readOnlyFields.insert(kConfigShooter, shooter);
    KeymapStore::setCurrent(&store);
}

void TestKeyMappingConfig::defaultRecord()
{
    KeyMappingConfig c;
    QCOMPARE(c.getVersion(), QStringLiteral("1.0"));
    QVERIFY(c.getKeyMappingEnable() && c.getDisplay() && !c.getModified());
    QCOMPARE(c.getTransparent(), 70);
    QCOMPARE(c.getMouseMoveMode(), -1);
    QCOMPARE(c.getNaviStopModulus(), 1.5f);
    QCOMPARE(c.getShootViewSen(), 1.0f);
    QCOMPARE(c.getShootViewVSen(), 1.0f);
    QCOMPARE(c.getView3dTimeout(), 10);
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i)
        QCOMPARE(c.getSkillRange(i), 0.65f);
    // Has to come before rowOrder below, which reads the extras and so may load them.
    QVERIFY(!c.isShootExtrasLoaded());

    // Every other number 0 and every text empty.
    const QVariantList special{QStringLiteral("1.0"), true, true, 70, -1, 1.5f, 1.0f, 10, 0.65f};
    const QVariantList extras{1, -1, 65};
    int others = 0;
    const QVariantList row = rowOrder(c);
    for (const QVariant &value : row) {
        if (value.type() == QVariant::String ? value.toString().isEmpty() : value.toDouble() == 0.0)
            continue;
        // This looks at the value, not at the field that holds it. A key item with x = 70 would
        // pass here, but the count below would then be 20 instead of 19.
        QVERIFY2(special.contains(value) || extras.contains(value), qPrintable(value.toString()));
        ++others;
    }
    // version, enable, display, transparency, mouse-move mode, stop modulus, two
    // sensitivities, six ranges, 3D time-out, wheel, view delay, two offsets.
    QCOMPARE(others, 19);
    QCOMPARE(c.getWheel(), 1);
    QCOMPARE(c.getShootViewDelay(), -1);
    QCOMPARE(c.getShootViewOffsetY(), 65);
}

// The three arrays end at different places, so the rows sit on both sides of each end: 5 and 6, 7
// and 8, 49 and 50. Index 6, for one, is past the skills but still a valid track and key item.
void TestKeyMappingConfig::indexedAccessorsIgnoreIndexesOutsideTheArray_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 0;
    QTest::newRow("last skill") << 5;
    QTest::newRow("past the skills") << 6;
    QTest::newRow("last track") << 7;
    QTest::newRow("past the tracks") << 8;
    QTest::newRow("last key item") << 49;
    QTest::newRow("past the key items") << 50;
    QTest::newRow("negative") << -1;
    QTest::newRow("far negative") << -1000;
}

// Writes with the index unchecked, then works out from the array sizes which writes should have
// landed. For index 7 the key item and the track hold the new values, while the skill getters
// answer 0 and an empty string.
void TestKeyMappingConfig::indexedAccessorsIgnoreIndexesOutsideTheArray()
{
    QFETCH(int, index);
    KeyMappingConfig c;
    c.setName(QStringLiteral("kept"));
    const QString text = QStringLiteral("t");
    c.setKeyItemX(index, 7);
    c.setKeyItemMacros(index, text);
    c.setSimuTrackKey(index, 7);
    c.setSimuTrackPoint(index, text);
    c.setSkillX(index, 7);
    c.setSkillRange(index, 0.9f);
    c.setSkillDesc(index, text);

    const bool keyItem = index >= 0 && index < KeyMappingConfig::kKeyItemCount;
    const bool track = index >= 0 && index < KeyMappingConfig::kSimuTrackCount;
    const bool skill = index >= 0 && index < KeyMappingConfig::kSkillItemCount;
    QCOMPARE(c.getKeyItemX(index), keyItem ? 7 : 0);
    QCOMPARE(c.getKeyItemMacros(index), keyItem ? text : QString());
    QCOMPARE(c.getSimuTrackKey(index), track ? 7 : 0);
    QCOMPARE(c.getSimuTrackPoint(index), track ? text : QString());
    QCOMPARE(c.getSkillX(index), skill ? 7 : 0);
    // Outside the array even the range answers 0.0, not its default.
    QCOMPARE(c.getSkillRange(index), skill ? 0.9f : 0.0f);
    QCOMPARE(c.getSkillDesc(index), skill ? text : QString());
    QCOMPARE(c.getName(), QStringLiteral("kept"));
    QCOMPARE(c.getMouseNavi(), 0);
    QCOMPARE(c.getWasdX(), 0);
}

void TestKeyMappingConfig::copyHoldsEverySlot()
{
    KeyMappingConfig original;
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i) {
        original.setKeyItemKey(i, 100 + i);
        original.setKeyItemMacros(i, QStringLiteral("macro %1").arg(i));
        original.setKeyItemDesc(i, QStringLiteral("touch %1").arg(i));
    }
    // arg() replaces both %1 at once: track 3 gets "3,3,9,9".
    for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i)
        original.setSimuTrackPoint(i, QStringLiteral("%1,%1,9,9").arg(i));
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i)
        original.setSkillDesc(i, QStringLiteral("skill %1").arg(i));

    KeyMappingConfig copy(original);
    // Created first and assigned afterwards, so that operator= runs; a declaration with = would
    // call the copy constructor again.
    KeyMappingConfig assigned;
    assigned = original;
    // The original changes after the copying, in the last slot of three arrays. Copies that shared
    // storage with it would now read "changed".
    original.setKeyItemMacros(49, QStringLiteral("changed"));
    original.setSimuTrackPoint(7, QStringLiteral("changed"));
    original.setSkillDesc(5, QStringLiteral("changed"));
    for (const KeyMappingConfig *c : {&copy, &assigned}) {
        for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i) {
            QCOMPARE(c->getKeyItemKey(i), 100 + i);
            QCOMPARE(c->getKeyItemMacros(i), QStringLiteral("macro %1").arg(i));
            QCOMPARE(c->getKeyItemDesc(i), QStringLiteral("touch %1").arg(i));
        }
        for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i)
            QCOMPARE(c->getSimuTrackPoint(i), QStringLiteral("%1,%1,9,9").arg(i));
        for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i)
            QCOMPARE(c->getSkillDesc(i), QStringLiteral("skill %1").arg(i));
    }
}

// Follows the extras from unloaded to loaded. Naming the game loads nothing; the first getter for
// an extra does, and after that the record, its copy and a second record of the same game do
// without a further read.
void TestKeyMappingConfig::shootExtrasLoadOnceFromTheDefaultDatabase()
{
    const int readsBefore = store.reads(FakeKeymapStore::ReadOnlyKeymapFields);
    KeyMappingConfig c;
    c.setAppName(kConfigShooter);
    QVERIFY(!c.isShootExtrasLoaded());
    QCOMPARE(c.getShootViewDelay(), 300);
    QVERIFY(c.isShootExtrasLoaded());
    QCOMPARE(c.getWheel(), 0);
    QCOMPARE(c.getShootViewOffsetX(), 10);
    QCOMPARE(c.getShootViewOffsetY(), 65);
    QCOMPARE(c.getShootViewEdge(), QStringLiteral("5:6:7:8"));
    KeyMappingConfig copy = c;
    QVERIFY(copy.isShootExtrasLoaded());
    QCOMPARE(copy.getShootViewDelay(), 300);

    // A second record of the game takes the cached entry.
    KeyMappingConfig again;
    again.setAppName(kConfigShooter);
    QCOMPARE(again.getWheel(), 0);
    // One read serves three records. The check stands before the record of the unknown game, whose
    // lookup may count as well.
    QCOMPARE(store.reads(FakeKeymapStore::ReadOnlyKeymapFields), readsBefore + 1);

    // A game without a default row keeps the defaults, marked loaded.
    KeyMappingConfig plain;
    // Finding nothing still sets the mark, so the search for a missing row need not be repeated.
    plain.setAppName(QStringLiteral("com.studio.puzzle"));
    QCOMPARE(plain.getWheel(), 1);
    QVERIFY(plain.isShootExtrasLoaded());
}

// A round trip: distinctRow makes the values, readRow sends them through the group setters and
// rowOrder reads them back. Two swapped numbers or texts show as two positions holding each
// other's value.
void TestKeyMappingConfig::groupSettersFillEveryFieldInRowOrder()
{
    KeyMappingConfig shape;
    const QVariantList row = distinctRow(rowOrder(shape));
    KeyMappingConfig c;
    readRow(c, row, false);
    // Without this mark the getters in rowOrder could fetch the extras, and the comparison would
    // see those instead of the row's values.
    QVERIFY(c.isShootExtrasLoaded());
    const QVariantList read = rowOrder(c);
    QCOMPARE(read.size(), row.size());
    for (int i = 0; i < row.size(); ++i)
        QVERIFY2(read[i] == row[i], qPrintable(QStringLiteral("value %1: %2 for %3")
                                                   .arg(i)
                                                   .arg(read[i].toString(), row[i].toString())));
}

void TestKeyMappingConfig::groupSettersKeepFieldsOfInvalidValues()
{
    KeyMappingConfig shape;
    KeyMappingConfig c;
    // Starts from distinct values because, on a fresh record, a setter that wrongly put a field
    // back to its default would go unnoticed.
    readRow(c, distinctRow(rowOrder(shape)), false);
    const QVariantList filled = rowOrder(c);
    // A row without any of the columns (every value invalid) changes nothing.
    readRow(c, QVariantList(), true);
    QCOMPARE(rowOrder(c), filled);

    // Nine invalid shoot extras keep the defaults but count as loaded.
    KeyMappingConfig fresh;
    fresh.setShootExtrasValues({}, {}, {}, {}, {}, {}, {}, {}, {});
    QVERIFY(fresh.isShootExtrasLoaded());
    QCOMPARE(fresh.getWheel(), 1);
    QCOMPARE(fresh.getShootViewOffsetX(), 65);

    // Past the last slot, or before the first, nothing lands anywhere.
    KeyMappingConfig before;
    const QVariantList untouched = rowOrder(before);
    before.setKeyItemValues(50, 1, 2, 3, QStringLiteral("m"));
    before.setKeyItemValues(-1, 1, 2, 3, QStringLiteral("m"));
    before.setSimuTrackValues(8, 1, QStringLiteral("p"));
    before.setSkillValues(-1, 1, 2, 3, 4, 0.5f);
    QCOMPARE(rowOrder(before), untouched);
}

// One value decides for the whole slot: the key for a track, x for a skill. If it is invalid
// nothing is written, and if it is valid the rest is written too, missing or not.
void TestKeyMappingConfig::tracksAndSkillsTestOneValueForTheWhole()
{
    KeyMappingConfig c;
    c.setSimuTrackValues(1, 65, QStringLiteral("1,2,3,4"));
    c.setSimuTrackValues(1, QVariant(), QStringLiteral("9,9"));
    QCOMPARE(c.getSimuTrackPoint(1), QStringLiteral("1,2,3,4"));
    // A valid key takes the point with it, even a missing one.
    c.setSimuTrackValues(1, 66, QVariant());
    QCOMPARE(c.getSimuTrackKey(1), 66);
    QCOMPARE(c.getSimuTrackPoint(1), QString());

    c.setSkillValues(2, 10, 20, 30, 40, 0.5f);
    c.setSkillValues(2, QVariant(), 1, 1, 1, 0.9f);
    QCOMPARE(c.getSkillY(2), 20);
    QCOMPARE(c.getSkillRange(2), 0.5f);
    // x = 11 is valid, so the missing values are converted as well and give 0. The range becomes
    // 0.0, not its default of 0.65, so this call cannot be used to change x alone.
    c.setSkillValues(2, 11, QVariant(), QVariant(), QVariant(), QVariant());
    QCOMPARE(c.getSkillX(2), 11);
    QCOMPARE(c.getSkillY(2), 0);
    QCOMPARE(c.getSkillKey(2), 0);
    QCOMPARE(c.getSkillFeatures(2), 0);
    QCOMPARE(c.getSkillRange(2), 0.0f);
}

void TestKeyMappingConfig::defaultNamesAreShownTranslated()
{
    // Without a translation translate() returns the key, "Lb_Default". That still differs from
    // "Default", so the checks hold with no translator installed.
    const QString shown = QCoreApplication::translate("AppDbManager", "Lb_Default");
    const QVariant none;
    KeyMappingConfig c;
    c.setBaseValues(none, none, none, none, none, none, QStringLiteral("Default"), true);
    QCOMPARE(c.getName(), shown);
    c.setBaseValues(none, none, none, none, none, none, QStringLiteral("Default"), false);
    QCOMPARE(c.getName(), QStringLiteral("Default"));
    c.setBaseValues(none, none, none, none, none, none, QStringLiteral("Mine"), true);
    QCOMPARE(c.getName(), QStringLiteral("Mine"));
    QCOMPARE(store.translateConfigName(shown, true), QStringLiteral("Default"));
    QCOMPARE(store.translateConfigName(QStringLiteral("Mine"), true), QStringLiteral("Mine"));
}

using Change = std::function<void(KeyMappingConfig &self, KeyMappingConfig &other)>;
// addColumn and QFETCH need the type known to QMetaType. The macro specialises a template, so it
// stands at global scope ahead of the first use.
Q_DECLARE_METATYPE(Change)

void TestKeyMappingConfig::isSameTolerances_data()
{
    // Positions may differ by up to 2: an x of 100 against 102 is the same, 103 is not. A row's
    // function gets both records, because for some fields it matters which of the two is changed.
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("same");
    QTest::newRow("defaults") << Change([](KeyMappingConfig &, KeyMappingConfig &) {}) << true;
    QTest::newRow("key item x moved by 2") << Change([](KeyMappingConfig &s, KeyMappingConfig &o) {
        s.setKeyItemX(3, 100);
        o.setKeyItemX(3, 102);
    }) << true;
    QTest::newRow("key item x moved by 3") << Change([](KeyMappingConfig &s, KeyMappingConfig &o) {
        s.setKeyItemX(3, 100);
        o.setKeyItemX(3, 103);
    }) << false;
    QTest::newRow("last key item y moved by -3")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setKeyItemY(49, -3); }) << false;
    QTest::newRow("macro case") << Change([](KeyMappingConfig &s, KeyMappingConfig &o) {
        s.setKeyItemMacros(0, QStringLiteral("tap"));
        o.setKeyItemMacros(0, QStringLiteral("Tap"));
    }) << false;
    QTest::newRow("track point")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setSimuTrackPoint(7, QStringLiteral("1,1")); })
        << false;
    // The default range is 0.65. A gap of about 0.2 is already a difference, one of 0.15 is not.
    QTest::newRow("skill range 0.65 against 0.85")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setSkillRange(0, 0.85f); }) << false;
    QTest::newRow("skill range 0.65 against 0.8")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setSkillRange(0, 0.8f); }) << true;
    QTest::newRow("stop modulus within 0.2")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setNaviStopModulus(1.6f); }) << true;
    // The rule is one-sided. A rocker range of 0 in the argument matches 300 in the record asked,
    // but not the other way round, so a.isSame(b) and b.isSame(a) can disagree.
    QTest::newRow("rocker range 0 in other")
        << Change([](KeyMappingConfig &s, KeyMappingConfig &) { s.setNaviRange(300); }) << true;
    QTest::newRow("rocker range 0 in this")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setNaviRange(300); }) << false;
    QTest::newRow("rocker range 70 against 71") << Change([](KeyMappingConfig &s, KeyMappingConfig &o) {
        s.setNaviRange(70);
        o.setNaviRange(71);
    }) << true;
    // The GPS range gets no such slack: 70 against 71 passes for the rocker and fails here.
    QTest::newRow("gps range 70 against 71") << Change([](KeyMappingConfig &s, KeyMappingConfig &o) {
        s.setGpsRange(70);
        o.setGpsRange(71);
    }) << false;
    QTest::newRow("aim key") << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setShootMode(1); })
                             << false;
    QTest::newRow("view sensitivity by 0.3")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setShootViewVSen(1.3f); }) << false;
    QTest::newRow("skill features") << Change([](KeyMappingConfig &, KeyMappingConfig &o) {
        o.setSkillFeatures(5, 1);
    }) << false;
    QTest::newRow("tilt key") << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setTiltRightKey(1); })
                              << false;
    QTest::newRow("attack y by 2") << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setAttackY(2); })
                                   << true;
    QTest::newRow("3D view key") << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setView3dUpKey(1); })
                                 << false;
    QTest::newRow("sight key") << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setSightKey(1); })
                               << false;
    QTest::newRow("score y by 3") << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setScoreY(3); })
                                  << false;
    // These fields take no part in isSame. They share one row, so if it fails, the calls have to
    // be split up to find the one that counts.
    QTest::newRow("settings, names and descriptions") << Change([](KeyMappingConfig &, KeyMappingConfig &o) {
        o.setName(QStringLiteral("other"));
        o.setAppName(QStringLiteral("com.other.app"));
        o.setTransparent(10);
        o.setKeyMappingEnable(false);
        o.setMouseNavi(1);
        o.setView3dTimeout(99);
        o.setSprintMode(1);
        o.setTakeMedicineMode(1);
        o.setKeyItemDesc(0, QStringLiteral("fire"));
        o.setSkillDesc(0, QStringLiteral("dash"));
        o.setSightDesc(QStringLiteral("sight"));
        o.setShootExtrasValues(true, true, 0, 5, 5, 5, 5, QStringLiteral("1:1:1:1"), QString());
    }) << true;
}

void TestKeyMappingConfig::isSameTolerances()
{
    QFETCH(Change, change);
    QFETCH(bool, same);
    KeyMappingConfig self;
    KeyMappingConfig other;
    change(self, other);
    QCOMPARE(self.isSame(other), same);
}

// Apart from the first two, the rows change the second record alone, which is enough because
// equality is checked in both directions.
void TestKeyMappingConfig::equalityTakesEveryField_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("equal");
    QTest::newRow("defaults") << Change([](KeyMappingConfig &, KeyMappingConfig &) {}) << true;
    QTest::newRow("a copy") << Change([](KeyMappingConfig &s, KeyMappingConfig &o) {
        s.setKeyItemX(49, 7);
        s.setSimuTrackPoint(7, QStringLiteral("1,2,3,4"));
        s.setSkillRange(5, 0.3f);
        s.setGpsDesc(QStringLiteral("walk"));
        o = s;
    }) << true;
    // What isSame lets pass is a difference all the same.
    QTest::newRow("key item x by 1")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setKeyItemX(3, 1); }) << false;
    QTest::newRow("skill range by 0.01")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setSkillRange(2, 0.66f); }) << false;
    QTest::newRow("rocker range") << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setNaviRange(70); })
                                  << false;
    QTest::newRow("track description")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setSimuTrackDesc(4, QStringLiteral("x")); })
        << false;
    QTest::newRow("key item description")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setKeyItemDesc(0, QStringLiteral("fire")); })
        << false;
    QTest::newRow("3D view interval")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setView3dTimeout(11); }) << false;
    QTest::newRow("sight description")
        << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setSightDesc(QStringLiteral("s")); }) << false;
    QTest::newRow("transparency") << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setTransparent(10); })
                                  << false;
    QTest::newRow("name") << Change([](KeyMappingConfig &, KeyMappingConfig &o) { o.setName(QStringLiteral("n")); })
                          << false;
    // Nine invalid values leave the extras at their defaults and change the loaded mark alone.
    // Equality has to see that mark, so two records with the same values differ if one has its
    // extras loaded.
    QTest::newRow("shoot extras") << Change([](KeyMappingConfig &, KeyMappingConfig &o) {
        o.setShootExtrasValues(QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant());
    }) << false;
}

// Exact equality, descriptions and settings included: the overlay tells an
// item nobody edited by it.
void TestKeyMappingConfig::equalityTakesEveryField()
{
    QFETCH(Change, change);
    QFETCH(bool, equal);
    KeyMappingConfig self;
    KeyMappingConfig other;
    change(self, other);
    // Both directions and both operators are checked, since == must not be one-sided as isSame is,
    // and != is an operator of its own.
    QCOMPARE(self == other, equal);
    QCOMPARE(other == self, equal);
    QCOMPARE(self != other, !equal);
}

void TestKeyMappingConfig::isSameLoadsNothing()
{
    const int readsBefore = store.reads(FakeKeymapStore::ReadOnlyKeymapFields);
    KeyMappingConfig a;
    // No other test uses this name, so a load would have to reach the store and could not hide
    // behind a cached entry.
    a.setAppName(QStringLiteral("com.studio.unread"));
    KeyMappingConfig b = a;
    QVERIFY(a.isSame(b));
    QVERIFY(a == b);
    QVERIFY(!a.isShootExtrasLoaded() && !b.isShootExtrasLoaded());
    QCOMPARE(store.reads(FakeKeymapStore::ReadOnlyKeymapFields), readsBefore);
}

// Gives the tests a QCoreApplication without a GUI, which is enough as no widget is made here.
QTEST_GUILESS_MAIN(TestKeyMappingConfig)
#include "tst_keymappingconfig.moc"
