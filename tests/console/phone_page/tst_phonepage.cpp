/*
 * Runs the phone page widget against a fake HTTP server and checks what it shows, saves, requests
 * and answers. Before each test a user is signed in and a small group list is loaded into the
 * shared PhoneManager; makePage() then builds the widget, logs it in and fills it. Tests act
 * through real clicks, widget setters and MessageCenter messages, and read results from the
 * widget, the model, the settings or the server's request log. PhoneManager, UserManager,
 * RodeConfig and MessageCenter are singletons that outlive a single test, so init() and cleanup()
 * have to bring the state back. Settings that the page reads at start-up must be written before
 * makePage().
 */
#include "phone_page/DuvurAvoriveWidget.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "phone_page/CustomPhoneItemModel.h"
#include "phone_page/PhoneTableView.h"
#include "phone_page/RevolvingButton.h"
#include "phone_page/customHeaderView.h"
#include "preview/PreviewWidget.h"
#include "util/OwnerThread.h"
#include "util/StartCmdCipher.h"
#include "widgets/AppTexts.h"
#include "widgets/RodeSearchEdit.h"

#include "BusSpy.h"
#include "ConsoleSignIn.h"
#include "FakeHttpServer.h"
#include "PhoneFixtures.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>
#include <thread>

namespace {
constexpr qint64 kNow = PhoneFixtures::kNow;
constexpr qint64 kDay = PhoneFixtures::kDay;

// Builds one phone entry in the server's format, where numbers travel as strings. The end time is
// counted from the same kNow that is sent as currenttime, so results don't depend on the real
// clock: daysLeft 2 gives kNow + 2 * kDay, and -1 gives a phone that ran out a day ago. The
// storage destroy time stays at three days ahead whatever daysLeft is.
QJsonObject pagePhone(const QString &uuid, const QString &name, qint64 daysLeft, int status = 0)
{
    return QJsonObject { { "guestuuid", uuid },
                         { "ip", "10.0.0.1" },
                         { "port", "5000" },
                         { "nametag", name },
                         { "module", "std" },
                         { "status", QString::number(status) },
                         { "currenttime", QString::number(kNow) },
                         { "endtime", QString::number(kNow + daysLeft * kDay) },
                         { "guest_storage_destroy_time", QString::number(kNow + 3 * kDay) } };
}

// The isdefault flag is sent as the string "1" or "0", like the numbers of a phone entry.
QJsonObject pageGroup(const QString &id, const QString &name, bool isdefault, const QJsonArray &phones)
{
    return QJsonObject {
        { "groupid", id }, { "groupname", name }, { "isdefault", isdefault ? "1" : "0" }, { "list", phones }
    };
}

// Default (d1), beta (b1 "box ab", b2 "car", b3 "ab car") and a group named
// in Chinese with a phone about to expire (z1) and an expired one (z2).
QJsonArray demoGroups()
{
    // The order here is deliberately not the display order: the Chinese group stands before beta,
    // z2 before z1 and b1 before b3. A page that merely kept the input order would fail the order
    // checks.
    return QJsonArray {
        pageGroup("1", "Default", true, { pagePhone("d1", "desk", 30) }),
        pageGroup("2", "张三组", false, { pagePhone("z2", "alpha", -1, 3), pagePhone("z1", "zed", 2) }),
        pageGroup("3", "beta", false,
              { pagePhone("b1", "box ab", 40), pagePhone("b2", "car", 10), pagePhone("b3", "ab car", 20) }),
    };
}

QString text(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson());
}

// Gives the phones in the order the group holds them, so comparisons check order as well as
// content.
QStringList uuidsOf(const GroupInfo *g)
{
    return PhoneFixtures::uuids(g->phones);
}

// Undoes the packing of window link answers: base64 first, then decryption, then JSON. Text that
// doesn't parse gives an empty object, from which a missing key reads as an empty or zero value.
QJsonObject decoded(const QByteArray &base64)
{
    return QJsonDocument::fromJson(decryptorChiperString(QByteArray::fromBase64(base64))).object();
}

// Calls a service and returns its answer. The bus takes a non-const pointer, hence the local copy.
// An invalid QVariant still arrives as a non-null pointer, so a test of the null case has to call
// the bus directly.
QVariant invoke(const char *name, const QVariant &argument)
{
    QVariant copy = argument;
    return MessageCenter::defaultCenter()->InvokeModuleServiceByMessage(name, &copy);
}

// Posts from the GUI thread with a pointer to the caller's argument. Several tests check the page
// right after this returns, without running the event loop, so they count on the handlers having
// finished by then.
void post(const char *name, const QVariant &argument)
{
    MessageCenter::defaultCenter()->postModuleMessage(name, &argument);
}

// Finds the current row of a group by its edit text, or -1. The row kind is checked too, because
// phone rows are in the same model and could carry the same name. Rows move when groups open or
// close, so a result shouldn't be kept across a click.
int rowOfGroup(PhoneTableView *view, const QString &name)
{
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        if (index.data(CustomPhoneItemModel::RowKindRole).toInt() == CustomPhoneItemModel::GroupRow
            && index.data(Qt::EditRole).toString() == name)
            return row;
    }
    return -1;
}
} // namespace

// Qt Test runs the private slots in the order of declaration, with init() before and cleanup()
// after each test or data row. The three members are torn down explicitly in cleanup(), since the
// order matters.
class TestPhonePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startTextsFollowPreviewMode_data();
    void startTextsFollowPreviewMode();
    void groupsByPinyinAndExpiredPhonesLast();
    void filterTextAndRenewalNotice();
    void sortRestoredFromSettingsAndSaved();
    void expandingAGroupClosesTheOthers();
    void dataMessagesFromWorkerCoalesce();
    void windowLinkServices();
    void deviceListRefresh();
    void accountInformation();
    void logoutEmptiesThePage();
    void listOnItsWayIsNotAnEmptyAccount();
    void groupTitleFitsItsColumn();

private:
    DuvurAvoriveWidget *makePage();
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<DuvurAvoriveWidget> m_page;
};

void TestPhonePage::initTestCase()
{
    // A failure here makes Qt Test skip the test functions altogether.
    QVERIFY(WidgetTestEnv::setUp());
}

// Gives every test the same signed-in account and list. The folder and the server come first
// because the sign-in already takes the server.
void TestPhonePage::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    UserManager *user = signInAlice(*m_server);
    // Known starting values: accountInformation() later checks that ramCtrl 3 and maxPayNew 50
    // survive a reply that lacks the first and has no number for the second.
    user->isram = false;
    user->ramCtrl = 3;
    user->maxPayNew = 50;
    PhoneManager *model = PhoneManager::getInstance();
    // The package entry shares the module "std" with the demo phones. The feature value 4 and the
    // upgrade list reappear as featuresupport and canupgrade in windowLinkServices().
    model->onReloadPackage(
        R"([{"module":"std","guest_id":"1","feature_support":"4","allow_upgrade":["pro"]}])");
    model->onReloadConfig(text(demoGroups()), true);
}

// The page goes first, because its lists hold raw GroupInfo pointers and the model is emptied
// next. Objects waiting in deleteLater() are then destroyed while the server and the folder still
// exist.
void TestPhonePage::cleanup()
{
    m_page.reset();
    PhoneManager::getInstance()->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_server.reset();
    m_folder.reset();
}

// Returns a pointer that m_page keeps owning, or null if the window never got exposed, so each
// test checks it before use. The fixed size keeps column widths and click positions predictable.
DuvurAvoriveWidget *TestPhonePage::makePage()
{
    m_page = std::make_unique<DuvurAvoriveWidget>(nullptr);
    m_page->resize(1200, 700);
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        return nullptr;
    // Let the start-up steps (sort restore, tile layout) run first.
    QTest::qWait(100);
    post("USER_LOGIN", QVariant());
    // Fills the page at once, so tests needn't wait for a delayed refresh.
    m_page->updateDate();
    return m_page.get();
}

void TestPhonePage::startTextsFollowPreviewMode_data()
{
    QTest::addColumn<int>("prevMode");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("switchChecked");
    QTest::newRow("all phones of a group")
        << 0 << QStringList { "Lb_SelectAllInPage", "Lb_SelectAllInGroup" } << false;
    QTest::newRow("selected phones only") << 1 << QStringList { "Lb_SelectCancel", "Lb_SelectAll" } << true;
}

void TestPhonePage::startTextsFollowPreviewMode()
{
    QFETCH(int, prevMode);
    QFETCH(QStringList, texts);
    QFETCH(bool, switchChecked);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::prev_mode, prevMode);
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    QStringList seen;
    // Checkboxes inside the preview area belong to its tiles or tools and would add texts that are
    // not under test.
    for (const QCheckBox *box : page->findChildren<QCheckBox *>()) {
        if (!page->previewWidget()->isAncestorOf(box))
            seen << box->text();
    }
    // Both lists are sorted because findChildren() follows the object tree, not the screen. The
    // second data row, for instance, becomes Lb_SelectAll, Lb_SelectCancel.
    seen.sort();
    texts.sort();
    QCOMPARE(seen, texts);
    QCOMPARE(page->onlySelectedSwitch()->isChecked(), switchChecked);
    QCOMPARE(page->listView()->groupIndent(), switchChecked);
    QVERIFY(!page->destroyButton()->isHidden());
    // The service answers with the top bar's width less 60, so a bar 1200 wide would give 1140.
    QCOMPARE(invoke("GET_BARRAGE_WIDTH", QVariant()).toDouble(), page->topBar()->width() - 60.0);
}

void TestPhonePage::groupsByPinyinAndExpiredPhonesLast()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    const QList<GroupInfo *> shown = page->listView()->groupList();
    QCOMPARE(PhoneFixtures::names(shown), (QStringList { "Default", "beta", "张三组" }));
    // Within a group the names decide: "ab car" (b3), "box ab" (b1), "car" (b2).
    QCOMPARE(uuidsOf(shown.at(1)), (QStringList { "b3", "b1", "b2" }));
    // By name alone "alpha" (z2) would precede "zed" (z1); being expired outweighs the name.
    QCOMPARE(uuidsOf(shown.at(2)), (QStringList { "z1", "z2" }));
    // The model itself is left in that order for the window link.
    QCOMPARE(PhoneFixtures::names(PhoneManager::getInstance()->groupList()), PhoneFixtures::names(shown));
    QVERIFY(page->refreshButton()->isEnabled());

    // Without grouping one group holds every phone, still expired last.
    page->groupingSwitch()->click();
    const QList<GroupInfo *> flat = page->listView()->groupList();
    // The single group carries the default group's id. Its phones are sorted by name across the
    // former groups, from "ab car" through "desk" to "zed", and the expired "alpha" closes the
    // list.
    QCOMPARE(flat.size(), 1);
    QCOMPARE(flat.at(0)->groupid, QStringLiteral("1"));
    QCOMPARE(uuidsOf(flat.at(0)), (QStringList { "b3", "b1", "b2", "d1", "z1", "z2" }));
    QVERIFY(!RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::enableGroup).toBool());
}

void TestPhonePage::filterTextAndRenewalNotice()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    RevolvingButton *notice = page->renewalButton();
    QVERIFY(notice->isVisibleTo(page));
    // One entry for z1, which ends in two days, and one for the expired z2. The other phones have
    // ten days or more and raise no notice.
    QCOMPARE(notice->items().size(), 2);
    QCOMPARE(notice->items().at(0).count, 1);
    QCOMPARE(notice->items().at(0).icon, QStringLiteral("list_bottom_warningicon"));
    QCOMPARE(notice->items().at(1).icon, QStringLiteral("list_bottom_erroricon"));

    page->searchEdit()->setText("ab");
    QList<GroupInfo *> shown = page->listView()->groupList();
    // A text filter removes phones but keeps their groups: Default stays although "desk" doesn't
    // match. "ab" is found anywhere in the name, so "box ab" stays and "car" goes.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(uuidsOf(shown.at(1)), (QStringList { "b3", "b1" }));
    QVERIFY(shown.at(0)->phones.isEmpty());
    // Matching is case-sensitive, so "AB" finds none of the beta phones.
    page->searchEdit()->setText("AB");
    QCOMPARE(uuidsOf(page->listView()->groupList().at(1)), QStringList());
    page->searchEdit()->clear();

    notice->click();
    QCOMPARE(page->renewalFilter(), 1);
    QVERIFY(notice->property("enablefilter").toBool());
    shown = page->listView()->groupList();
    // Unlike the text filter, the renewal filter drops groups without a matching phone, and the
    // one left is shown open.
    QCOMPARE(PhoneFixtures::names(shown), QStringList { "张三组" });
    QVERIFY(shown.at(0)->expanded);
    // The second click switches the filter off again and brings all three groups back.
    notice->click();
    QCOMPARE(page->renewalFilter(), 0);
    QCOMPARE(page->listView()->groupList().size(), 3);
}

void TestPhonePage::sortRestoredFromSettingsAndSaved()
{
    RodeConfig *config = RodeConfig::getInstance();
    // The saved number packs the sort state by digits. The units digit is the sorted column; the
    // hundreds, thousands and ten-thousands digits are the orders of columns 1, 2 and 3, with 0
    // for ascending. So 10102 means column 2 ascending, with columns 1 and 3 remembered as
    // descending. It must be set before the page exists, as it is read at start-up.
    config->setRodeConfig(ConfigKeys::Preference::console_sort, 10102);
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    customHeaderView *header = page->headerView();
    QTRY_COMPARE(page->sortOrder().column, 2);
    QCOMPARE(header->sortIndicatorSection(), 2);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(page->sortOrder().orders[1], 1);
    QCOMPARE(page->sortOrder().orders[3], 1);
    // Restoring must not write back a different value.
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::console_sort).toInt(), 10102);

    // Clicks the middle of a section, away from its edges, where a header starts a column resize
    // instead of a sort.
    auto click = [header](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                 header->height() / 2));
    };
    // A click on the sorted column turns its order: the thousands digit goes from 0 to 1, and the
    // next click takes it back.
    click(2);
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::console_sort).toInt(), 11102);
    click(2);
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::console_sort).toInt(), 10102);
    // Switching to column 1 sets the units digit to 1 and the hundreds digit from 1 to 0, while
    // the ten-thousands digit stays: 10102 becomes 10001. The phones are then in ascending name
    // order.
    click(1);
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::console_sort).toInt(), 10001);
    QCOMPARE(uuidsOf(page->listView()->groupList().at(1)), (QStringList { "b3", "b1", "b2" }));
    // Column 3 becomes current and its digit drops to 0, which leaves just 3. The phones now go by
    // time left: b2 with 10 days, b3 with 20, b1 with 40.
    click(3);
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::console_sort).toInt(), 3);
    QCOMPARE(uuidsOf(page->listView()->groupList().at(1)), (QStringList { "b2", "b3", "b1" }));
}

void TestPhonePage::expandingAGroupClosesTheOthers()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    PhoneManager *model = PhoneManager::getInstance();
    // One selected phone in the group that will be closed and one in the group to be opened, to
    // tell apart which selection survives.
    model->findItem("z1")->setSelected(true, false);
    model->findItem("b1")->setSelected(true, false);
    PhoneTableView *view = page->listView();
    // The row is looked up anew for each click, since opening or closing a group shifts the rows
    // below it. Column 0's rectangle supplies only the height; the click lands 10 pixels from the
    // right edge. The lambda returns nothing because QVERIFY expands to a plain return.
    auto clickBeta = [view] {
        const int row = rowOfGroup(view, "beta");
        QVERIFY(row >= 0);
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(view->viewport()->width() - 10, rect.center().y()));
    };
    clickBeta();
    if (!model->findGroup("3")->expanded) // it was open: the click closed it
        clickBeta();

    for (const GroupInfo *g : model->groupList()) {
        QCOMPARE(g->expanded, g->groupid == QLatin1String("3"));
        QCOMPARE(g->highlighted, g->groupid == QLatin1String("3"));
    }
    QCOMPARE(page->currentGroupId(), QStringLiteral("3"));
    // Opening beta drops the selection in other groups but keeps the one inside it, so the service
    // reports b1 alone.
    QVERIFY(!model->findItem("z1")->isSelected());
    QCOMPARE(invoke("GET_SELECT_DEVICES", QVariant()).toStringList(), QStringList { "b1" });
    model->findItem("b1")->setSelected(false, false);
}

void TestPhonePage::dataMessagesFromWorkerCoalesce()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    page->setDataRefreshInterval(300);
    // Each rebuild of the list resets the model, so resets count rebuilds. The spy is attached
    // after makePage() so that the first fill isn't counted.
    QSignalSpy rebuilds(page->listView()->model(), &QAbstractItemModel::modelReset);
    // Workers hand their posts to the GUI thread, where they arrive in a burst.
    std::thread worker([] {
        for (int i = 0; i < 10; ++i)
            onGuiThread([] { MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr); });
    });
    // The GUI thread blocks here, so onGuiThread() has to queue its work without waiting for it;
    // otherwise both threads would wait for each other. Nothing can be delivered until the event
    // loop runs again, which is why the count is still 0 on the next line.
    worker.join();
    QCOMPARE(rebuilds.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(rebuilds.count(), 1, TestWaits::reply);
    // Two full intervals of 300 ms, enough for a second rebuild to show up if the ten messages had
    // not been merged into one.
    QTest::qWait(600);
    QCOMPARE(rebuilds.count(), 1);
}

void TestPhonePage::windowLinkServices()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // Marks b2 as unclickable. It is reported with enableswitch false and is passed over when
    // stepping to the next phone.
    PhoneManager::getInstance()->findItem("b2")->noclick = true;

    // Asking about one phone returns its whole group in display order: b3, b1, b2.
    const QJsonArray devices
        = decoded(invoke("PREV_QUERY_DEVICES_INFO", QString("b1")).toByteArray()).value("devices").toArray();
    QCOMPARE(devices.size(), 3);
    QCOMPARE(devices.at(0).toObject().value("uuid").toString(), QStringLiteral("b3"));
    QCOMPARE(devices.at(0).toObject().value("nametag").toString(), QStringLiteral("ab car"));
    QCOMPARE(devices.at(2).toObject().value("enableswitch").toBool(), false);
    QCOMPARE(devices.at(1).toObject().value("enableswitch").toBool(), true);
    QVERIFY(decoded(invoke("PREV_QUERY_DEVICES_INFO", QString("nobody")).toByteArray())
                .value("devices")
                .toArray()
                .isEmpty());
    QVERIFY(!MessageCenter::defaultCenter()
                 ->InvokeModuleServiceByMessage("PREV_QUERY_DEVICES_INFO", nullptr)
                 .isValid());

    // From b1 the next eligible phone wraps past the unclickable b2 to b3.
    const QStringList next = invoke("PREV_QUERY_NEXT_INFO", QStringList { "b1", "offset1" }).toStringList();
    QCOMPARE(next.size(), 2);
    QCOMPARE(next.at(0), QStringLiteral("b3"));
    const QJsonObject answer = decoded(next.at(1).toLatin1());
    QCOMPARE(answer.value("uuid").toString(), QStringLiteral("b3"));
    QCOMPARE(answer.value("nametag").toString(), QStringLiteral("ab car"));
    QCOMPARE(answer.value("ip").toString(), QStringLiteral("10.0.0.1"));
    // QJsonValue::toInt() doesn't convert strings, so this also proves that the port, received as
    // "5000", is passed on as a number. The same holds for featuresupport.
    QCOMPARE(answer.value("port").toInt(), 5000);
    QCOMPARE(answer.value("featuresupport").toInt(), 4);
    QCOMPARE(answer.value("canupgrade").toBool(), true);
    QCOMPARE(answer.value("orientation").toInt(), 0);
    QCOMPARE(answer.value("syncuuids").toString(), QString());

    // A uuid instead of an offset picks that phone directly, and here the unclickable mark on b2
    // doesn't matter.
    QCOMPARE(invoke("PREV_QUERY_NEXT_INFO", QStringList { "b3", "b2" }).toStringList().value(0),
             QStringLiteral("b2"));
    // z1 is in a different group from b3, so there is no answer; nor is there one when the second
    // element is missing.
    QVERIFY(!invoke("PREV_QUERY_NEXT_INFO", QStringList { "b3", "z1" }).isValid());
    QVERIFY(!invoke("PREV_QUERY_NEXT_INFO", QStringList { "b3" }).isValid());
}

void TestPhonePage::deviceListRefresh()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    const QString path = QStringLiteral("/v3/userguest.php");
    const QJsonArray fresh { pageGroup("1", "Default", true, { pagePhone("n1", "new phone", 30) }) };
    m_server->setReply(
        path,
        FakeHttpReply::rawJson(
            QJsonDocument(QJsonObject { { "rc", 0 }, { "data", QJsonObject { { "guest_list", fresh } } } })
                .toJson()));
    PhoneManager *model = PhoneManager::getInstance();

    // Three quick clicks send one request; the button counts down meanwhile.
    for (int i = 0; i < 3; ++i)
        page->refreshButton()->click();
    // Checked before the event loop runs again, so the counter reflects the clicks alone.
    QCOMPARE(page->refreshCounter(), 2);
    QVERIFY(page->refreshButton()->property("refreshing").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(model->findItem("n1"), TestWaits::reply);
    QCOMPARE(m_server->requestCount(path), 1);
    QCOMPARE(m_server->lastRequest(path).form.value("action").toString(), QStringLiteral("getuserguest"));
    // The model has the new phone before the view is necessarily rebuilt, hence a second wait.
    QTRY_COMPARE(PhoneFixtures::uuids(page->listView()->groupList().value(0)->phones), QStringList { "n1" });

    // A reply without a result code loads nothing.
    m_server->setReply(path, FakeHttpReply::rawJson(R"({"data":{"guest_list":[]}})"));
    page->queryRemoteDeviceList();
    // Request counts add up over the whole test: one from the clicks, a second here and a third
    // from the worker below. The final check expects it to stay at 3.
    QVERIFY(m_server->waitForRequests(2, TestWaits::reply, path));
    QTest::qWait(300);
    QVERIFY(model->findItem("n1"));

    // A worker hands its post to the GUI thread, where the page serves it.
    std::thread worker([] {
        onGuiThread([] { MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr); });
    });
    worker.join();
    QVERIFY(m_server->waitForRequests(3, TestWaits::reply, path));

    // No reload while a name is being edited.
    page->listView()->editGroup("Default");
    QVERIFY(page->listView()->isEditing());
    post("REFRESH_REMOTE_LIST", QVariant());
    // Gives a wrongly sent request time to reach the server before the count is checked.
    QTest::qWait(300);
    QCOMPARE(m_server->requestCount(path), 3);
}

void TestPhonePage::accountInformation()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    const QString path = QStringLiteral("/v3/account.php");
    UserManager *user = UserManager::getInstance();
    user->alias = "old";
    // Each field tries a different case: an empty alias falls back to the account name, number
    // strings are converted, "2" turns the boundqq flag on, and "x" is no number, so the old
    // maxPayNew stays. ramCtrl is left out and keeps its value as well.
    m_server->setReply(path,
                       FakeHttpReply::json({ { "rc", 0 },
                                             { "data",
                                               QVariantMap { { "alias", "" },
                                                             { "maxConnect", "7" },
                                                             { "boundqq", "2" },
                                                             { "signalUrl", "ws://signal" },
                                                             { "maxPayNew", "x" } } } }));
    // Has to exist before the post, so that the names are recorded in the order in which they are
    // posted.
    BusSpy bus({ "REFRESH_USER_INFO_FINISHED", "UPDATE_USERINFO_FINISHED", "REQUEST_USER_LOGOUT" });
    post("REFRESH_USER_INFO", QString("win-1"));
    QTRY_COMPARE_WITH_TIMEOUT(bus.count("UPDATE_USERINFO_FINISHED"), 1, TestWaits::reply);
    QCOMPARE(bus.postedNames(), (QStringList { "REFRESH_USER_INFO_FINISHED", "UPDATE_USERINFO_FINISHED" }));
    QCOMPARE(user->alias, QStringLiteral("alice"));
    QCOMPARE(user->maxConnect, 7);
    QVERIFY(user->boundqq);
    QCOMPARE(user->signalUrl, QStringLiteral("ws://signal"));
    QCOMPARE(user->ramCtrl, 3);
    QCOMPARE(user->maxPayNew, 50);
    const FakeHttpRequest request = m_server->lastRequest(path);
    QCOMPARE(request.form.value("action").toString(), QStringLiteral("getuserinfo"));
    QCOMPARE(request.form.value("accesstoken").toString(), QStringLiteral("user-token"));
    QCOMPARE(request.form.value("system").toString(), QStringLiteral("windows"));
    QVERIFY(!request.form.value("sign").toString().isEmpty());
    QVERIFY(page->groupManagerButton()->isVisibleTo(page));

    // Without an integer rc of 0 the account stays as it is.
    for (const QByteArray &body : { QByteArray(R"({"data":{"alias":"X","maxConnect":"1"}})"),
                                    QByteArray(R"({"rc":"0","data":{"alias":"X","maxConnect":"1"}})") }) {
        // The count is read anew in each round, so the wait is for this round's request and not an
        // earlier one.
        const int before = m_server->requestCount(path);
        m_server->setReply(path, FakeHttpReply::rawJson(body));
        page->queryUserInfo();
        QVERIFY(m_server->waitForRequests(before + 1, TestWaits::reply, path));
        QTest::qWait(300);
        QCOMPARE(user->maxConnect, 7);
        QCOMPARE(user->alias, QStringLiteral("alice"));
    }
    // Still the one from the valid reply: the two rejected replies announced nothing.
    QCOMPARE(bus.count("UPDATE_USERINFO_FINISHED"), 1);

    // A session error logs out without a message box of its own.
    m_server->setReply(path, FakeHttpReply::json({ { "rc", -37 } }));
    page->queryUserInfo();
    QTRY_COMPARE_WITH_TIMEOUT(bus.count("REQUEST_USER_LOGOUT"), 1, TestWaits::reply);
    QCOMPARE(user->maxConnect, 7);

    // A child account without rights loses the group manager.
    user->isram = true;
    user->ramCtrl = 0;
    // The page decides on the button again when this message arrives; changing the user's fields
    // alone doesn't reach it.
    post("REFRESH_USER_INFO_FINISHED", QVariant());
    QVERIFY(!page->groupManagerButton()->isVisibleTo(page));
    user->isram = false;
}

void TestPhonePage::logoutEmptiesThePage()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // Sets both filters first, so the checks below prove that logging out resets them. The check
    // for a non-empty page likewise keeps the later emptiness from passing by itself.
    page->searchEdit()->setText("a");
    page->renewalButton()->click();
    QVERIFY(!page->displayGroups().isEmpty());
    post("USER_LOGOUT", QVariant());
    QVERIFY(page->displayGroups().isEmpty());
    QVERIFY(page->listView()->groupList().isEmpty());
    QCOMPARE(page->searchEdit()->text(), QString());
    QCOMPARE(page->renewalFilter(), 0);
    QVERIFY(!page->renewalButton()->property("enablefilter").toBool());
    QCOMPARE(page->topBar()->currentIndex(), 0);
}

void TestPhonePage::listOnItsWayIsNotAnEmptyAccount()
{
    // Signed in, the account's list not yet read.
    PhoneManager::getInstance()->clear();
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    PreviewWidget *grid = page->findChild<PreviewWidget *>();
    QVERIFY(grid);
    // The empty page is on screen during loading too, so the loading flag has to be checked beside
    // it.
    QVERIFY(grid->isListLoading());
    QVERIFY(grid->emptyPage()->isVisible());

    PhoneManager::getInstance()->onReloadConfig(text(demoGroups()), true);
    // Called directly after the list has arrived, so both states can be checked without waiting.
    page->updateDate();
    QVERIFY(!grid->isListLoading());
    QVERIFY(!grid->emptyPage()->isVisible());
}

void TestPhonePage::groupTitleFitsItsColumn()
{
    QObject texts;
    // Comes before makePage(), so the page builds its header from these texts; the check for
    // "Group" confirms that they are in use.
    installTexts(&texts);
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    customHeaderView *header = page->headerView();
    QCOMPARE(header->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Group"));
    // Shown whole, with the sort arrow that a click on it brings.
    header->setSortIndicator(0, Qt::AscendingOrder);
    // On failure prints both widths, the actual one and the one the title needs.
    QVERIFY2(header->sectionSize(0) >= header->sectionSizeHint(0),
             qPrintable(QStringLiteral("%1 < %2").arg(header->sectionSize(0)).arg(header->sectionSizeHint(0))));
    // The rows' columns stay under their titles.
    for (int column = 0; column < 2; ++column)
        QCOMPARE(page->listView()->columnWidth(column), header->sectionSize(column));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPhonePage)
#include "tst_phonepage.moc"
