/*
 * Tests the panel that lists phones in groups and keeps track of which are selected. One load of
 * the demo data fills the phone model, and the ids of its std phones are handed to a new panel
 * before each test; the panel shows copies of those phones. Tests call the panel's methods or
 * click its controls and read the state back through displayGroups, anchor and selectedUuids. The
 * static filter and sort functions are tested apart, on phones built by hand. Hooks let a test
 * watch refreshes, folding and count changes, or put in filters of its own.
 */
#include "FakeKeyboardState.h"
#include "SimulatedConsoleModel.h"
#include "SimulatorTestData.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"
#include "config/RodeConfig.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_page/PhoneTableView.h"
#include "platform/ScanCodes.h"
#include "shop/DeviceSelectionPanel.h"
#include "shop/PaymentManager.h"
#include "widgets/RodeSearchEdit.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The list in which the shop pages pick phones, over the simulator's demo account.
class TestDeviceSelection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void listsTheDemoAccountsPhones();
    void phoneFilter_data();
    void phoneFilter();
    void listOrder();
    void clickSequences_data();
    void clickSequences();
    void selectAll();
    void emptyGroupChangesNothing();
    void oneGroupWithoutGrouping();
    void codeSlotsGoToTheFirstSelected();
    void countHookOnlyOnChange();
    void foldingKeepsTheCopies();
    void upgradeFilter();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<QWidget> m_page;
    // Built with m_page as its parent, so the pointer is good until init replaces the page for the
    // next test.
    DeviceSelectionPanel *m_panel = nullptr;
    // The ids of the phones whose module is std, collected once in initTestCase and given to each
    // panel.
    QStringList m_std;
};

namespace {
// The listed phones in display order, as "uuid" or "uuid*" when selected.
QStringList listed(const DeviceSelectionPanel *panel)
{
    // Two characters are enough to tell the phones apart here: demo0015 is listed as 15, or as 15*
    // when selected.
    QStringList out;
    for (const GroupInfo *group : panel->displayGroups()) {
        for (const ItemInfo *phone : group->phones)
            out << phone->guestuuid.right(2) + (phone->isSelected() ? "*" : "");
    }
    return out;
}

// Returns the panel's own copy of the phone, or null when no listed phone has this ending, for
// instance because a search hides it. Tests that click a phone need this copy and not the one in
// PhoneManager.
ItemInfo *listedPhone(const DeviceSelectionPanel *panel, const QString &suffix)
{
    for (const GroupInfo *group : panel->displayGroups()) {
        for (ItemInfo *phone : group->phones) {
            if (phone->guestuuid.endsWith(suffix))
                return phone;
        }
    }
    return nullptr;
}

GroupInfo *listedGroup(const DeviceSelectionPanel *panel, const QString &name)
{
    for (GroupInfo *group : panel->displayGroups()) {
        if (group->groupname == name)
            return group;
    }
    return nullptr;
}

// The end time is counted from a fixed current time and not from the clock, so results do not
// change from day to day: left = 100 gives an end time of 1000100. The status is set independently
// of it, so a phone can count as expired with time left.
void fillPhone(ItemInfo &phone, const QString &name, qint64 left, int status = 0)
{
    phone.guestuuid = "uuid-" + name;
    phone.nametag = name;
    phone.currenttime = 1000000;
    phone.endtime = phone.currenttime + left;
    phone.status = status;
}
} // namespace

void TestDeviceSelection::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    auto *english = new QTranslator(this);
    QVERIFY(english->load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(english);
    m_folder = std::make_unique<TempAppFolder>();
    SimulatorData data;
    QString error;
    QVERIFY2(data.load(SimulatorTestData::demoData(), &error), qPrintable(error));
    loadSimulatedConsoleModel(data);
    // The model may need the event loop to fill, so the test waits for a known phone before it
    // collects the ids below.
    QTRY_VERIFY(PhoneManager::getInstance()->findItem("demo0035"));
    for (const GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        for (const ItemInfo *phone : group->phones) {
            if (phone->module == "std")
                m_std << phone->guestuuid;
        }
    }
    // Keeps later tests from passing on a list that is empty or nearly so.
    QVERIFY(m_std.size() > 8);
}

void TestDeviceSelection::cleanupTestCase()
{
    m_page.reset();
    m_folder.reset();
}

void TestDeviceSelection::init()
{
    // oneGroupWithoutGrouping stores false under this key. Removing it brings back the default, in
    // which the phones are shown in their groups; the panel must be loaded after that.
    RodeConfig::getInstance()->removeRodeConfig("preference", "enableGroup");
    m_page = std::make_unique<QWidget>();
    m_panel = new DeviceSelectionPanel({318, 28, 1}, m_page.get());
    m_panel->loadDevices(m_std, QStringLiteral("std"));
}

void TestDeviceSelection::listsTheDemoAccountsPhones()
{
    auto *layout = new QHBoxLayout(m_page.get());
    layout->addWidget(m_panel->listPanel());
    layout->addWidget(m_panel->selectedCountLabel(), 0, Qt::AlignTop);
    m_page->resize(520, 420);
    m_page->show();
    QCOMPARE(m_panel->listPanel()->width(), 318);
    QCOMPARE(m_panel->selectAllBox()->height(), 28);
    QStringList names;
    for (const GroupInfo *group : m_panel->displayGroups()) {
        names << group->groupname;
        // The tag is the module name that init passed to loadDevices.
        QCOMPARE(group->tag.toString(), QString("std"));
    }
    QCOMPARE(names, QStringList({"Default", "Games", "Office", "Spare"}));
    // After loading, the first group is open and highlighted without a click;
    // foldingKeepsTheCopies shows the highlight moving away.
    QVERIFY(m_panel->sourceGroups().first()->expanded && m_panel->sourceGroups().first()->highlighted);
    QCOMPARE(listed(m_panel).size(), m_std.size());
    // Copies: checking them leaves the phone model alone.
    QVERIFY(listedPhone(m_panel, "00") != PhoneManager::getInstance()->findItem("demo0000"));

    m_panel->selectAllOverlay()->click();
    QCOMPARE(m_panel->selectAllBox()->checkState(), Qt::Checked);
    QCOMPARE(m_panel->selectedUuids().size(), m_std.size());
    QVERIFY(!PhoneManager::getInstance()->findItem("demo0000")->isSelected());
    const QString count = m_panel->selectedCountLabel()->text();
    QVERIFY2(count.contains(QString::number(m_std.size())) && count.contains("rgb(0, 90, 168)"), qPrintable(count));
    // All phones are selected at this point, so a plain click takes this one out and leaves some
    // but not all.
    m_panel->onSelectItem(listedPhone(m_panel, "03"));
    QCOMPARE(m_panel->selectAllBox()->checkState(), Qt::PartiallyChecked);

    const QImage shot = m_page->grab().toImage();
    QVERIFY(!shot.isNull());
    // Set this variable to a file name to keep a picture of the panel; without it nothing is
    // written.
    const QString where = qEnvironmentVariable("DEVICE_SELECTION_SHOT");
    if (!where.isEmpty())
        shot.save(where);
}

void TestDeviceSelection::phoneFilter_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("filter");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    // Times are in seconds, so the limits below are multiples of 86400.
    const qint64 day = 86400;
    QTest::newRow("nothing asked") << "" << 0 << -5 * day << 3 << true;
    QTest::newRow("name piece") << "Alp" << 0 << day << 0 << true;
    // The search respects case: "alp" is found neither in Alpha nor in uuid-Alpha.
    QTest::newRow("other case") << "alp" << 0 << day << 0 << false;
    QTest::newRow("uuid piece") << "uuid-A" << 0 << day << 0 << true;
    QTest::newRow("either piece") << "zzz,pha" << 0 << day << 0 << true;
    // The empty piece after the comma counts as a match, so the phone is shown although zzz is not
    // in its name.
    QTest::newRow("trailing comma") << "zzz," << 0 << day << 0 << true;
    // The search text is not trimmed, and no name or id contains Alpha followed by a space.
    QTest::newRow("space counts") << "Alpha " << 0 << day << 0 << false;
    // Filters 1, 2 and 3 keep phones with less than 3, 5 and 7 days left, and the limit itself is
    // outside: 259199 seconds pass the first filter and 259200 do not.
    QTest::newRow("3 days less a second") << "" << 1 << 3 * day - 1 << 0 << true;
    QTest::newRow("exactly 3 days") << "" << 1 << 3 * day << 0 << false;
    QTest::newRow("5 days filter") << "" << 2 << 4 * day << 0 << true;
    QTest::newRow("7 days filter") << "" << 3 << 7 * day << 0 << false;
    // The time left is negative and so below the limit; an expired phone is not dropped by the day
    // filters.
    QTest::newRow("expired passes") << "" << 1 << -10 * day << 3 << true;
    // One day left passes filter 1, but the search fails; both have to match.
    QTest::newRow("filter and search") << "nope" << 1 << day << 0 << false;
}

void TestDeviceSelection::phoneFilter()
{
    QFETCH(QString, search);
    QFETCH(int, filter);
    QFETCH(qint64, left);
    QFETCH(int, status);
    QFETCH(bool, shown);
    ItemInfo phone;
    fillPhone(phone, "Alpha", left, status);
    QCOMPARE(DeviceSelectionPanel::passesPhoneFilter(&phone, search, filter), shown);
}

void TestDeviceSelection::listOrder()
{
    ItemInfo a, b, c, d, e;
    fillPhone(a, "beta", 300);
    fillPhone(b, "Alpha", 100);
    fillPhone(c, "alpha", 200);
    // Status 3 makes this phone count as expired although it has 50 seconds left. It would come
    // first both by name and by time, so its place at the end comes from the status alone.
    fillPhone(d, "Aardvark", 50, 3);
    fillPhone(e, "gamma", 100);
    const QList<ItemInfo *> phones{&a, &b, &c, &d, &e};
    // Sorts a copy, so each call starts from the same order. Type 1 sorts by name without regard
    // to case, type 2 by end time.
    auto order = [&](int type, bool descending) {
        QList<ItemInfo *> sorted = phones;
        DeviceSelectionPanel::sortPhones(sorted, type, descending);
        QStringList names;
        for (const ItemInfo *phone : sorted)
            names << phone->nametag;
        return names.join(' ');
    };
    // Equal keys keep their order; expired phones go last either way.
    QCOMPARE(order(1, false), QString("Alpha alpha beta gamma Aardvark"));
    // Descending is not the ascending list turned round: Alpha and alpha count as equal and stay
    // in the order they were given. The same holds by time for Alpha and gamma, which both end at
    // 1000100.
    QCOMPARE(order(1, true), QString("gamma beta Alpha alpha Aardvark"));
    QCOMPARE(order(2, false), QString("Alpha gamma alpha beta Aardvark"));
    QCOMPARE(order(2, true), QString("beta alpha Alpha gamma Aardvark"));

    // Through the menu: by expiry time, soonest first.
    m_panel->sortMenu()->actions().at(4)->trigger();
    QCOMPARE(m_panel->sortType(), 2);
    const QList<ItemInfo *> firstGroup = m_panel->displayGroups().first()->phones;
    QVERIFY(firstGroup.first()->endtime <= firstGroup.last()->endtime);
    // Action 1 turns the direction to descending, so the phone now on top must end no earlier than
    // the one on top before.
    m_panel->sortMenu()->actions().at(1)->trigger();
    QVERIFY(m_panel->sortDescending());
    QVERIFY(m_panel->displayGroups().first()->phones.first()->endtime >= firstGroup.first()->endtime);
}

void TestDeviceSelection::clickSequences_data()
{
    // Steps: "p03" a phone's box, "g:Games" a group's box, "S" before either holds Shift.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("selected");
    // Written as p and the last two digits of a phone, or g and the last three characters of a
    // group id. A lone g means that there is no anchor.
    QTest::addColumn<QString>("anchor");
    QTest::newRow("plain clicks") << QStringList{"p00", "p06"} << QStringList{"00", "06"} << "p06";
    // Display order, by name: 00 09 12 03 06 | 15 18 21 | 24 27 30 | 33.
    QTest::newRow("range from a phone") << QStringList{"p09", "Sp03"} << QStringList{"09", "12", "03"} << "p09";
    // The anchor is 15, the last plain click. The range runs backwards over the group border from
    // 15 to 12, and 00, which lies outside it, loses its selection.
    QTest::newRow("range replaces") << QStringList{"p00", "p15", "Sp12"} << QStringList{"12", "03", "06", "15"}
                                    << "p15";
    // The second click on 03 deselects it and drops the anchor. The Shift click then has nothing
    // to start from, selects 09 alone and makes it the new anchor.
    QTest::newRow("no anchor is a plain click") << QStringList{"p03", "p03", "Sp09"} << QStringList{"09"} << "p09";
    // A range that starts at a group takes in the whole group: 15, 18 and 21 from Games, then 24
    // as the first phone after it.
    QTest::newRow("group then phone") << QStringList{"g:Games", "Sp24"} << QStringList{"15", "18", "21", "24"}
                                      << "g102";
    // With a group as its end, the range runs through that group's last phone, and the groups in
    // between are included.
    QTest::newRow("group to group") << QStringList{"g:Games", "Sg:Spare"}
                                    << QStringList{"15", "18", "21", "24", "27", "30", "33"} << "g102";
    QTest::newRow("group off drops its anchor") << QStringList{"g:Office", "g:Office"} << QStringList{} << "g";
}

void TestDeviceSelection::clickSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, selected);
    QFETCH(QString, anchor);
    FakeKeyboardState keyboard;
    // Each step is copied, because the Shift mark is cut off before the rest is read.
    for (QString step : steps) {
        if (step.startsWith('S')) {
            keyboard.hold(VkShift, 0x2a);
            step.remove(0, 1);
        }
        if (step.startsWith("g:"))
            m_panel->onSelectAllGroup(listedGroup(m_panel, step.mid(2)));
        else
            m_panel->onSelectItem(listedPhone(m_panel, step.mid(1)));
        // Shift is let go after each step, so an S affects its own step alone.
        keyboard.release(VkShift);
    }
    QStringList got;
    for (const QString &phone : listed(m_panel)) {
        if (phone.endsWith('*'))
            got << phone.left(2);
    }
    QCOMPARE(got, selected);
    const PhoneSelection::Anchor now = m_panel->anchor();
    QCOMPARE((now.isPhone ? "p" : "g") + now.id.right(now.isPhone ? 2 : 3), anchor);
}

void TestDeviceSelection::selectAll()
{
    // Starts from a partial selection: the next click must complete it and not clear it, and the
    // one after that clears it.
    m_panel->onSelectItem(listedPhone(m_panel, "06"));
    m_panel->selectAllOverlay()->click();
    // The pattern finds two digits at the end of a word with no star behind them, that is, a
    // listed phone that is not selected.
    QVERIFY(!listed(m_panel).join(' ').contains(QRegularExpression("\\d\\d(?!\\*)\\b")));
    m_panel->selectAllOverlay()->click();
    QVERIFY(!listed(m_panel).join(' ').contains('*'));
    QCOMPARE(m_panel->selectAllBox()->checkState(), Qt::Unchecked);

    // Only what is listed counts.
    m_panel->searchEdit()->setText("Games");
    // With this search just the phones of Games are listed, so they alone are selected. After the
    // search is cleared, the others are back and must be without a star.
    m_panel->selectAllOverlay()->click();
    m_panel->searchEdit()->clear();
    for (const QString &phone : listed(m_panel))
        QCOMPARE(phone.endsWith('*'), listedGroup(m_panel, "Games")->phones.contains(listedPhone(m_panel, phone.left(2))));

    m_panel->searchEdit()->setText("no such phone");
    QVERIFY(listed(m_panel).isEmpty());
    QCOMPARE(m_panel->displayGroups().size(), 4); // the group rows stay
    // Puts the box into a wrong state by hand. With no phone listed the click has nothing to
    // select and must set the box back to unchecked.
    m_panel->selectAllBox()->setCheckState(Qt::Checked);
    m_panel->selectAllOverlay()->click();
    QCOMPARE(m_panel->selectAllBox()->checkState(), Qt::Unchecked);
}

void TestDeviceSelection::emptyGroupChangesNothing()
{
    int refreshes = 0;
    DeviceSelectionPanel::Hooks hooks;
    hooks.afterRefresh = [&refreshes](const QStringList &) { ++refreshes; };
    m_panel->setHooks(hooks);
    m_panel->searchEdit()->setText("Games");
    // Changing the search text refreshes the list too, so counting starts after it.
    refreshes = 0;
    // The Office row is still there, but the search hides all its phones. Clicking it must neither
    // refresh the list nor leave an anchor that a later Shift click would start from.
    m_panel->onSelectAllGroup(listedGroup(m_panel, "Office"));
    QCOMPARE(refreshes, 0);
    QCOMPARE(m_panel->anchor().id, QString());
}

void TestDeviceSelection::oneGroupWithoutGrouping()
{
    RodeConfig::getInstance()->setRodeConfig("preference", "enableGroup", false);
    m_panel->refreshDeviceList();
    QCOMPARE(m_panel->displayGroups().size(), 1);
    const GroupInfo *merged = m_panel->displayGroups().first();
    QCOMPARE(merged->groupname, PhoneManager::defaultGroupName());
    // The merged group carries one fixed id, whatever groups its phones come from.
    QCOMPARE(merged->groupid, QString("101"));
    QVERIFY(merged->expanded && merged->isdefault);
    QCOMPARE(merged->phones.size(), m_std.size());
    m_panel->onExpandGroup(m_panel->displayGroups().first());
    QVERIFY(!m_panel->displayGroups().first()->expanded);
    // Folding the merged group lasts until the next refresh, which opens it again. Real groups
    // behave differently: foldingKeepsTheCopies shows that they stay folded.
    m_panel->refreshDeviceList();
    QVERIFY(m_panel->displayGroups().first()->expanded);
}

void TestDeviceSelection::codeSlotsGoToTheFirstSelected()
{
    // The three numbers are the list width, the height of the select-all box and the value passed
    // on as groupEditDisabled.
    DeviceSelectionPanel panel({310, 24, 2}, m_page.get());
    QCOMPARE(panel.view()->groupEditDisabled(), 2);
    QCOMPARE(panel.listPanel()->width(), 310);
    DeviceSelectionPanel::Hooks hooks;
    // The number returned by this hook is how many of the selected phones get a numbered badge.
    hooks.afterSorting = [] { return 2; };
    panel.setHooks(hooks);
    panel.loadDevices(m_std, QStringLiteral("std"));
    for (const QString &suffix : {"15", "00", "06"})
        panel.onSelectItem(listedPhone(&panel, suffix));
    // Badges follow the display order and not the order of the clicks. 15 was clicked first but
    // comes third in the list, so the two slots go to 00 and 06. It gets -1, the same as 03, which
    // is not selected.
    QCOMPARE(listedPhone(&panel, "00")->badgeNumber, 1);
    QCOMPARE(listedPhone(&panel, "06")->badgeNumber, 2);
    QCOMPARE(listedPhone(&panel, "15")->badgeNumber, -1);
    QCOMPARE(listedPhone(&panel, "03")->badgeNumber, -1);
}

void TestDeviceSelection::countHookOnlyOnChange()
{
    QList<int> counts;
    DeviceSelectionPanel::Hooks hooks;
    hooks.countChanged = [&counts](int count) { counts << count; };
    m_panel->setHooks(hooks);
    FakeKeyboardState keyboard;
    m_panel->onSelectItem(listedPhone(m_panel, "00"));
    m_panel->onSelectItem(listedPhone(m_panel, "03"));
    // The anchor moves to 03; the range 03..06 replaces 00 and 03 by 03 and 06.
    keyboard.hold(VkShift, 0x2a);
    m_panel->onSelectItem(listedPhone(m_panel, "06"));
    keyboard.release(VkShift);
    // The Shift click changes which phones are selected, but there are still two of them, so the
    // hook is not called a third time.
    QCOMPARE(counts, QList<int>({1, 2}));
    QCOMPARE(m_panel->selectedUuids(), QStringList({"demo0003", "demo0006"}));
}

void TestDeviceSelection::foldingKeepsTheCopies()
{
    int folds = 0;
    DeviceSelectionPanel::Hooks hooks;
    hooks.afterFolding = [&folds] { ++folds; };
    m_panel->setHooks(hooks);
    GroupInfo *games = listedGroup(m_panel, "Games");
    QVERIFY(games->expanded);
    m_panel->onExpandGroup(games);
    // Folding changes the existing copy in place, so the pointer taken before the click can still
    // be read. After the refresh below, the group is looked up again.
    QVERIFY(!games->expanded && games->highlighted);
    QVERIFY(!listedGroup(m_panel, "Default")->highlighted);
    m_panel->refreshDeviceList();
    QVERIFY(!listedGroup(m_panel, "Games")->expanded); // the source group remembers
    m_panel->onExpandGroup(listedGroup(m_panel, "Games"));
    QVERIFY(listedGroup(m_panel, "Games")->expanded);
    // Each of the two clicks on the group counts once; the refresh between them does not count as
    // folding.
    QCOMPARE(folds, 2);
}

void TestDeviceSelection::upgradeFilter()
{
    PaymentManager *shop = PaymentManager::getInstance();
    auto upgradeTo = [shop](const QStringList &targets) {
        // The package type is spelled standard while the group's tag is std, so the filter has to
        // match the two names.
        const QJsonObject package{{"package_type", "standard"},
                                  {"allow_upgrade", QJsonArray::fromStringList(targets)}};
        shop->parseUpgradeList(QJsonDocument(QJsonObject{
            {"rc", 0}, {"data", QJsonObject{{"package", QJsonArray{package}}}}}).toJson());
    };
    GroupInfo group;
    group.tag = QStringLiteral("std");
    upgradeTo({"std-0", "std-1"});
    // Both targets belong to the group's own type, so there is nothing to move up to. One target
    // of another type, such as pro-1 below, is enough to let the group pass.
    QVERIFY(!DeviceSelectionPanel::passesUpgradeFilter(&group));
    upgradeTo({"std-0", "pro-1"});
    QVERIFY(DeviceSelectionPanel::passesUpgradeFilter(&group));
    upgradeTo({});
    // An empty list of targets means that no upgrade is offered, unlike the case below, where the
    // list has no entry for the type at all.
    QVERIFY(!DeviceSelectionPanel::passesUpgradeFilter(&group));
    group.tag = QStringLiteral("pro"); // no package of its type is named
    QVERIFY(DeviceSelectionPanel::passesUpgradeFilter(&group));

    DeviceSelectionPanel::Hooks hooks;
    hooks.groupFilter = DeviceSelectionPanel::passesUpgradeFilter;
    hooks.phoneFilter = [](const ItemInfo *phone) { return !phone->isExpired(); };
    m_panel->setHooks(hooks);
    // The one target is std again, so the group filter refuses every group. The groups vanish
    // completely here, whereas a search without a match leaves their rows in place.
    upgradeTo({"std-1"});
    m_panel->refreshDeviceList();
    QVERIFY(m_panel->displayGroups().isEmpty());
    // The upgrade list sits in a singleton and would outlast this test.
    shop->clear();
}

QTEST_MAIN(TestDeviceSelection)
#include "tst_deviceselection.moc"
