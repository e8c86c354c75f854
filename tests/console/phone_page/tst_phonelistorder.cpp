/*
 * Checks the rules behind the phone page on hand-made data: sort order, text and renewal filters,
 * the groups and phones to show, the renewal notices, and the step from one phone to the next.
 * PhoneFixtures creates the phones and groups, and init() makes a new set for each test and data
 * row. PhoneSortOrder is the shared part: it is tested alone first, then passed to
 * PhoneDisplayList and PhoneNeighbours, which order phones with it. Results are compared as lists
 * of uuids or names, so a failure shows the order directly.
 */
#include "phone_page/PhoneDisplayList.h"
#include "phone_page/PhoneNeighbours.h"
#include "phone_page/PhoneSortOrder.h"

#include "PhoneFixtures.h"
#include "TempAppFolder.h"

#include <QTextDocument>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <memory>

// The order, filters and choices of the phone page, without widgets.
class TestPhoneListOrder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void phoneOrder_data();
    void phoneOrder();
    void groupOrderByPinyin_data();
    void groupOrderByPinyin();
    void savedSortState();
    void phoneFilter_data();
    void phoneFilter();
    void displayListWithGrouping();
    void displayListWithoutGrouping();
    void previewPhonesByMode();
    void renewalCounts();
    void renewalNoticeWords_data();
    void renewalNoticeWords();
    void nextPhone_data();
    void nextPhone();
    void neighbourList();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    // Source of the phones and groups in the tests, so pointers obtained from it must not be kept
    // past cleanup().
    std::unique_ptr<PhoneFixtures> f;
};

void TestPhoneListOrder::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    f = std::make_unique<PhoneFixtures>();
}

void TestPhoneListOrder::cleanup()
{
    f.reset();
    // Carries out deletions left pending by deleteLater() before the folder goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_folder.reset();
}

void TestPhoneListOrder::phoneOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // Phones: u1 "beta" STD 10 days, u2 "Alpha" pro 3 days, u3 "gamma" PRO 20 days,
    // u4 "aaa" expired, u5 "alpha" STD 3 days (equal name key with u2).
    QTest::newRow("name ascending ignores case") << 1 << 0 << QStringList { "u2", "u5", "u1", "u3", "u4" };
    // Turning the direction round does not swap u2 and u5, whose names are equal when case is
    // ignored, and does not bring the expired u4 forward.
    QTest::newRow("name descending, expired still last")
        << 1 << 1 << QStringList { "u3", "u1", "u2", "u5", "u4" };
    QTest::newRow("check-box column sorts by name") << 0 << 0 << QStringList { "u2", "u5", "u1", "u3", "u4" };
    // Capitals sort before small letters, so PRO, STD, STD, pro. u1 and u5 have the same tag and
    // stay in input order; u4 has "AAA" but is last as expired.
    QTest::newRow("level keeps case") << 2 << 0 << QStringList { "u3", "u1", "u5", "u2", "u4" };
    QTest::newRow("time left descending") << 3 << 1 << QStringList { "u3", "u1", "u2", "u5", "u4" };
    // The uuids rise although the order is 1: a column without its own order ignores the
    // direction.
    QTest::newRow("other column by uuid") << 7 << 1 << QStringList { "u1", "u2", "u3", "u5", "u4" };
}

void TestPhoneListOrder::phoneOrder()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    QList<ItemInfo *> phones { f->phone("u1", "beta", 10), f->phone("u2", "Alpha", 3),
                               f->phone("u3", "gamma", 20), f->phone("u4", "aaa", -5, 3),
                               f->phone("u5", "alpha", 3) };
    // Matched to the phones by position, so the two lists must be changed together.
    const QStringList tags { "STD", "pro", "PRO", "AAA", "STD" };
    for (int i = 0; i < phones.size(); ++i)
        phones[i]->module_tag = tags.at(i);
    PhoneSortOrder sort;
    sort.column = column;
    // Fills all the slots, so the row's direction applies whichever slot the column reads.
    for (int &o : sort.orders)
        o = order;
    // The expected lists rely on a stable sort: u2 and u5 compare as equal, and std::sort could
    // return them either way round.
    std::stable_sort(phones.begin(), phones.end(),
                     [&sort](const ItemInfo *a, const ItemInfo *b) { return sort.lessPhone(a, b); });
    QCOMPARE(PhoneFixtures::uuids(phones), expected);
}

void TestPhoneListOrder::groupOrderByPinyin_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // Equal names in any case keep their order; a letter without pinyin goes
    // before a Chinese character, and pinyin decides between two of those.
    QTest::newRow("ascending") << 0 << QStringList { "Alpha", "alpha", "beta", "beta2", "李四", "张三" };
    // The pinyin are li for 李 and zhang for 张, so 张三 comes first here. "Alpha" still precedes
    // "alpha" because they are equal and keep input order, which a plain reversal of the ascending
    // list would break.
    QTest::newRow("descending") << 1 << QStringList { "张三", "李四", "beta2", "beta", "Alpha", "alpha" };
}

void TestPhoneListOrder::groupOrderByPinyin()
{
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    QList<GroupInfo *> groups { f->group("1", "张三", {}),  f->group("2", "beta", {}),
                                f->group("3", "李四", {}),  f->group("4", "Alpha", {}),
                                f->group("5", "beta2", {}), f->group("6", "alpha", {}) };
    PhoneSortOrder sort;
    // Groups take their direction from the first slot.
    sort.orders[0] = order;
    std::stable_sort(groups.begin(), groups.end(),
                     [&sort](const GroupInfo *a, const GroupInfo *b) { return sort.lessGroup(a, b); });
    QCOMPARE(PhoneFixtures::names(groups), expected);
}

void TestPhoneListOrder::savedSortState()
{
    // Read by decimal digit from the right: the 2 is the column, then 0, 1, 0, 1 are orders[0] to
    // orders[3]. Writing the state back must give the same number, or a saved sort would change on
    // reload.
    const PhoneSortOrder sort = PhoneSortOrder::fromConfigValue(10102);
    QCOMPARE(sort.column, 2);
    QCOMPARE(sort.orders[0], 0);
    QCOMPARE(sort.orders[1], 1);
    QCOMPARE(sort.orders[2], 0);
    QCOMPARE(sort.orders[3], 1);
    QCOMPARE(sort.toConfigValue(), 10102);
    QCOMPARE(sort.expectedOrder(3), 1);
    // There is no slot for column 8, so the answer is the fixed value 1.
    QCOMPARE(sort.expectedOrder(8), 1);
    QCOMPARE(PhoneSortOrder::fromConfigValue(0).column, 0);
}

void TestPhoneListOrder::phoneFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("renewal");
    QTest::addColumn<int>("leftday");
    QTest::addColumn<QStringList>("expected");
    // Phones: ab-1 "Shop ab" 3 days left, cd-2 "office" 10 days, ef-3 "AB box" 1 day.
    QTest::newRow("no filter") << "" << false << 5 << QStringList { "ab-1", "cd-2", "ef-3" };
    // ef-3 is left out because its "AB" is in capitals.
    QTest::newRow("name is case-sensitive") << "ab" << false << 5 << QStringList { "ab-1" };
    QTest::newRow("uuid matches") << "d-2" << false << 5 << QStringList { "cd-2" };
    // One matching part is enough: "zz" fits nothing, "AB" fits the name of ef-3.
    QTest::newRow("any comma part") << "zz,AB" << false << 5 << QStringList { "ef-3" };
    QTest::newRow("line parts") << "office\nAB" << false << 5 << QStringList { "cd-2", "ef-3" };
    // Splitting "zz," leaves an empty second part, and an empty text is contained in any name.
    QTest::newRow("trailing comma lists all")
        << "zz," << false << 5 << QStringList { "ab-1", "cd-2", "ef-3" };
    QTest::newRow("nothing matches") << "zz" << false << 5 << QStringList {};
    // With 3 and 1 days left two phones are under the threshold of 5; cd-2 has 10 and drops out.
    QTest::newRow("renewal keeps short time") << "" << true << 5 << QStringList { "ab-1", "ef-3" };
    // Both conditions must hold, so cd-2 fails on either count and ef-3 on the text.
    QTest::newRow("renewal and text") << "ab" << true << 5 << QStringList { "ab-1" };
    // A threshold below zero switches the renewal condition off, though renewal is true.
    QTest::newRow("negative threshold lets all pass")
        << "" << true << -1 << QStringList { "ab-1", "cd-2", "ef-3" };
}

void TestPhoneListOrder::phoneFilter()
{
    QFETCH(QString, text);
    QFETCH(bool, renewal);
    QFETCH(int, leftday);
    QFETCH(QStringList, expected);
    const QList<ItemInfo *> phones { f->phone("ab-1", "Shop ab", 3), f->phone("cd-2", "office", 10),
                                     f->phone("ef-3", "AB box", 1) };
    QStringList passed;
    for (const ItemInfo *item : phones) {
        if (PhoneDisplayList::passes(item, { text, renewal, leftday }))
            passed << item->guestuuid;
    }
    QCOMPARE(passed, expected);
}

void TestPhoneListOrder::displayListWithGrouping()
{
    // The last argument is the expanded state: the first two groups start closed, the third open.
    GroupInfo *first = f->group("1", "one", { f->phone("a", "a", 2), f->phone("b", "b", 30) }, false);
    GroupInfo *empty = f->group("2", "empty", {}, false);
    GroupInfo *far = f->group("3", "far", { f->phone("c", "c", 40) }, true);
    first->highlighted = true;
    first->hovered = true;
    first->editPressed = true;
    const QList<GroupInfo *> model { first, empty, far };

    PhoneDisplayList::Options options;
    QList<GroupInfo *> display = PhoneDisplayList::build(model, options, PhoneSortOrder());
    QCOMPARE(PhoneFixtures::names(display), (QStringList { "one", "empty", "far" }));
    // The display groups are new objects but hold the same phone pointers. The highlight and hover
    // states are carried over, the pressed state of the edit button is not.
    QVERIFY(display.at(0) != first);
    QCOMPARE(display.at(0)->phones, first->phones);
    QVERIFY(display.at(0)->highlighted && display.at(0)->hovered);
    QVERIFY(!display.at(0)->editPressed);
    QVERIFY(!display.at(0)->expanded && display.at(2)->expanded);
    // The caller owns the built groups and must delete them. The phones are not freed with them,
    // as the next build uses the same ones.
    qDeleteAll(display);

    // The renewal filter drops groups it empties and opens every group once.
    options.filter.renewal = true;
    // Opens the built groups without touching the model, where "one" stays closed.
    options.expandOnce = true;
    display = PhoneDisplayList::build(model, options, PhoneSortOrder());
    // Only a, with 2 days left, passes; b has 30 and c has 40. "empty" is dropped as well,
    // although it was listed while the filter was off.
    QCOMPARE(PhoneFixtures::names(display), QStringList { "one" });
    QCOMPARE(PhoneFixtures::uuids(display.at(0)->phones), QStringList { "a" });
    QVERIFY(display.at(0)->expanded);
    qDeleteAll(display);
}

void TestPhoneListOrder::displayListWithoutGrouping()
{
    const QList<GroupInfo *> model { f->group("1", "one", { f->phone("a", "zeta"), f->phone("b", "Beta") }),
                                     f->group("2", "two", { f->phone("c", "alpha") }) };
    PhoneDisplayList::Options options;
    options.grouping = false;
    options.oneGroupExpanded = false;
    options.defaultGroupName = "All";
    QList<GroupInfo *> display = PhoneDisplayList::build(model, options, PhoneSortOrder());
    QCOMPARE(display.size(), 1);
    // With no default group given, the single group gets the id "0" and the name from the options.
    QCOMPARE(display.at(0)->groupid, QStringLiteral("0"));
    QCOMPARE(display.at(0)->groupname, QStringLiteral("All"));
    QVERIFY(display.at(0)->isdefault && display.at(0)->highlighted && !display.at(0)->expanded);
    // Phones of both groups are sorted together, ignoring case: alpha, Beta, zeta.
    QCOMPARE(PhoneFixtures::uuids(display.at(0)->phones), (QStringList { "c", "b", "a" }));
    qDeleteAll(display);

    // Once a default group is given, the single group takes over its id.
    options.defaultGroup = model.at(1);
    display = PhoneDisplayList::build(model, options, PhoneSortOrder());
    QCOMPARE(display.at(0)->groupid, QStringLiteral("2"));
    qDeleteAll(display);

    // An empty model gives an empty list, not one group without phones.
    QVERIFY(PhoneDisplayList::build({}, options, PhoneSortOrder()).isEmpty());
}

void TestPhoneListOrder::previewPhonesByMode()
{
    ItemInfo *a = f->phone("a");
    ItemInfo *b = f->phone("b");
    ItemInfo *c = f->phone("c");
    b->setSelected(true, false);
    c->setSelected(true, false);
    const QList<GroupInfo *> display { f->group("1", "one", { a, b }), f->group("2", "two", { c }) };
    using PhoneDisplayList::previewPhones;
    // The arguments are the display groups, a mode, a flag and a group id. Mode 0 gives the
    // group's phones, or those of all groups with the flag. Mode 1 gives the selected phones of
    // all groups. Mode 2 gives the selected phones of the group, or of all groups with the flag.
    QCOMPARE(PhoneFixtures::uuids(previewPhones(display, 0, false, "1")), (QStringList { "a", "b" }));
    QCOMPARE(PhoneFixtures::uuids(previewPhones(display, 0, true, "1")), (QStringList { "a", "b", "c" }));
    QCOMPARE(PhoneFixtures::uuids(previewPhones(display, 1, false, "1")), (QStringList { "b", "c" }));
    QCOMPARE(PhoneFixtures::uuids(previewPhones(display, 2, false, "2")), QStringList { "c" });
    QCOMPARE(PhoneFixtures::uuids(previewPhones(display, 2, true, "2")), (QStringList { "b", "c" }));
    b->setSelected(false, false);
    c->setSelected(false, false);
}

void TestPhoneListOrder::renewalCounts()
{
    ItemInfo *soonDeleted = f->phone("x", "x", -1, 3);
    // Sets x's deletion 3 days ahead, within the limit of 5 passed below.
    soonDeleted->guest_storage_destroy_time = PhoneFixtures::kNow + 3 * PhoneFixtures::kDay;
    const QList<GroupInfo *> model {
        f->group("1", "one", { f->phone("a", "a", 2), f->phone("b", "b", 5), soonDeleted }),
        f->group("2", "two", { f->phone("y", "y", -1, 3), f->phone("c", "c", 0) }),
    };
    const PhoneDisplayList::RenewalCounts counts = PhoneDisplayList::countRenewal(model, 5);
    // x and y have run out, and only x is also close to deletion. Phones that have run out do not
    // count as expiring soon.
    QCOMPARE(counts.expired, 2);
    QCOMPARE(counts.destroySoon, 1);
    QCOMPARE(counts.expireSoon, 2);
}

void TestPhoneListOrder::renewalNoticeWords_data()
{
    QTest::addColumn<bool>("expiring");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("expected");
    // The count decides the verb and the days decide the noun, so the rows vary the two separately
    // to catch a plural form tied to the wrong number.
    QTest::newRow("one phone") << true << 1 << 5 << "1 expires in 5 days";
    QTest::newRow("three phones") << true << 3 << 5 << "3 expire in 5 days";
    QTest::newRow("one day") << true << 1 << 1 << "1 expires in 1 day";
    QTest::newRow("three phones, one day") << true << 3 << 1 << "3 expire in 1 day";
    QTest::newRow("one deleted") << false << 1 << 7 << "1 deleted in 7 days";
    QTest::newRow("three deleted") << false << 3 << 7 << "3 deleted in 7 days";
}

void TestPhoneListOrder::renewalNoticeWords()
{
    QFETCH(bool, expiring);
    QFETCH(int, count);
    QFETCH(int, days);
    QFETCH(QString, expected);
    QTranslator english;
    // Loaded from the program's resources; without it the patterns would not come out in English
    // and the comparison would mean nothing.
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&english);
    const QString pattern = expiring ? PhoneDisplayList::expireSoonPattern(count, days)
                                     : PhoneDisplayList::destroySoonPattern(count, days);
    // The translator is needed only while the pattern is fetched, and it must be removed before
    // the local object goes out of scope.
    QCoreApplication::removeTranslator(&english);
    // Filled as the notice fills it: count, second colour, days, first colour.
    const QString shown = pattern.arg(count).arg(QStringLiteral("red")).arg(days).arg(QStringLiteral("black"));
    // Parsing the markup and taking the plain text lets the words be compared without the tags.
    QTextDocument document;
    document.setHtml(shown);
    QCOMPARE(document.toPlainText(), expected);
    // The plain text hides the colours, so they are checked in the markup; this also shows that
    // neither colour argument was lost.
    QVERIFY2(shown.contains(QLatin1String("color:red")) && shown.contains(QLatin1String("color:black")),
             qPrintable(shown));
}

void TestPhoneListOrder::nextPhone_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("noneEligible");
    QTest::addColumn<QString>("expected");
    // List a, b, c, d, e with b and e not eligible.
    QTest::newRow("next skips ineligible") << "a"
                                           << "offset1" << false << "c";
    // From d the step passes over e, wraps to the start and stops at a.
    QTest::newRow("next wraps from the end") << "d"
                                             << "offset1" << false << "a";
    QTest::newRow("previous wraps from the start") << "a"
                                                   << "offset-1" << false << "d";
    // The steps go a to c to d, and b is not counted.
    QTest::newRow("two on counts only eligible") << "a"
                                                 << "offset2" << false << "d";
    // A zero offset does not move, so eligibility is not asked for.
    QTest::newRow("zero returns an ineligible phone") << "b"
                                                      << "offset0" << false << "b";
    QTest::newRow("unknown uuid starts at the first") << "zz"
                                                      << "offset0" << false << "a";
    QTest::newRow("not a number is zero") << "c"
                                          << "offsetx" << false << "c";
    // With three eligible phones, 1000000001 leaves a remainder of 2, and two steps from a reach
    // d.
    QTest::newRow("huge offset ends like its remainder") << "a"
                                                         << "offset1000000001" << false << "d";
    // A command without "offset" is taken as a uuid, and the named phone is returned even though e
    // is not eligible.
    QTest::newRow("named phone") << "a"
                                 << "e" << false << "e";
    QTest::newRow("named phone not in list") << "a"
                                             << "zz" << false << "";
    // With nothing to step to, the requested phone itself is returned; if that is unknown too, the
    // next row gets no phone.
    QTest::newRow("none eligible returns the requested") << "c"
                                                         << "offset1" << true << "c";
    QTest::newRow("none eligible and unknown") << "zz"
                                               << "offset1" << true << "";
}

void TestPhoneListOrder::nextPhone()
{
    QFETCH(QString, uuid);
    QFETCH(QString, command);
    QFETCH(bool, noneEligible);
    QFETCH(QString, expected);
    const QList<ItemInfo *> list { f->phone("a"), f->phone("b"), f->phone("c"), f->phone("d"),
                                   f->phone("e") };
    const PhoneNeighbours::Eligible eligible = [noneEligible](const ItemInfo *item) {
        return !noneEligible && item->guestuuid != "b" && item->guestuuid != "e";
    };
    const ItemInfo *chosen = PhoneNeighbours::chooseNext(list, uuid, command, eligible);
    // Null stands for no phone and becomes an empty string, which equals the "" in the table.
    QCOMPARE(chosen ? chosen->guestuuid : QString(), expected);
}

void TestPhoneListOrder::neighbourList()
{
    ItemInfo *blocked = f->phone("c", "c", 30, 1);
    ItemInfo *assisted = f->phone("d", "d");
    assisted->inAssistance = 1;
    ItemInfo *unclickable = f->phone("e", "e");
    unclickable->noclick = true;
    const QList<GroupInfo *> groups { f->group("1", "one", { f->phone("b", "zulu"), f->phone("a", "alpha") }),
                                      f->group("2", "two",
                                               { blocked, assisted, unclickable, f->phone("f", "Beta") }) };
    // With the flag set, the result is the group that holds "a", in the group's own order: "zulu"
    // stays before "alpha".
    QCOMPARE(PhoneFixtures::uuids(PhoneNeighbours::neighbourList("a", true, groups, PhoneSortOrder())),
             (QStringList { "b", "a" }));
    QVERIFY(PhoneNeighbours::neighbourList("zz", true, groups, PhoneSortOrder()).isEmpty());
    // Without the flag the phones of all groups are sorted by name: alpha, Beta, c, d, e, zulu.
    // Phones that cannot be chosen are still listed, as eligibility is a separate test.
    QCOMPARE(PhoneFixtures::uuids(PhoneNeighbours::neighbourList("a", false, groups, PhoneSortOrder())),
             (QStringList { "a", "f", "c", "d", "e", "b" }));

    const QStringList running { "f" };
    QStringList eligible;
    for (const GroupInfo *group : groups) {
        for (const ItemInfo *item : group->phones) {
            if (PhoneNeighbours::isEligible(item, running))
                eligible << item->guestuuid;
        }
    }
    // c drops out by its status, d by the assistance, e by noclick, and f because it is in the
    // running list.
    QCOMPARE(eligible, (QStringList { "b", "a" }));
}

// Creates a QCoreApplication and no QApplication, so tests added here must not create widgets.
QTEST_GUILESS_MAIN(TestPhoneListOrder)
#include "tst_phonelistorder.moc"
