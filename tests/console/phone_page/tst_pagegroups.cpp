/*
 * Drives the phone page against a fake HTTP server and checks the places a change has to reach:
 * the PhoneManager model, the list and preview grid on screen, and the requests sent. init() loads
 * demoList() into the model and points the global host address at the server; makePage() then
 * builds the page on that data. Requests go through the ModifyGuestService singleton, which works
 * on its own thread for the whole run, so tests call drainGuestQueue() before they count requests
 * or conclude that none was sent. Modal dialogs block their caller, so the object that answers one
 * is created before the action that opens it.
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
#include "phone_page/GetNameDialog.h"
#include "phone_page/PhoneTableView.h"
#include "preview/PreviewWidget.h"
#include "web_api/ModifyGuestService.h"

#include "BusSpy.h"
#include "FakeHttpServer.h"
#include "MessageBoxAnswerer.h"
#include "ModalDialogWatch.h"
#include "PhoneFixtures.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

namespace {
const QString kGuestPath = QStringLiteral("/v3/userguest.php");

// Translated in the page's own context, so the expected names agree with the page whichever
// translation is installed.
QString newGroupText()
{
    return QCoreApplication::translate("DuvurAvoriveWidget", "Lb_NewGroup");
}

// Numbers are sent as strings. The times must keep rising from currenttime to endtime to
// guest_storage_destroy_time, so that the phone's end lies ahead of its current time.
QJsonObject groupsPhone(const QString &uuid, const QString &name)
{
    return QJsonObject { { "guestuuid", uuid },          { "ip", "10.0.0.1" },
                         { "port", "5000" },             { "nametag", name },
                         { "module", "std" },            { "status", "0" },
                         { "currenttime", "1700000000" }, { "endtime", "1800000000" },
                         { "guest_storage_destroy_time", "1900000000" } };
}

// The default flag travels as the text "1" or "0", not as a JSON boolean.
QJsonObject groupsGroup(const QString &id, const QString &name, bool isdefault, const QJsonArray &phones)
{
    return QJsonObject {
        { "groupid", id }, { "groupname", name }, { "isdefault", isdefault ? "1" : "0" }, { "list", phones }
    };
}

// Default (d1), beta (b1, b2), and two groups named with the new-group text.
QString demoList()
{
    // Groups 4 and 5 take the new-group text and the same text with "1", which makes the text with
    // "2" the first free name. Group 4 has no phones.
    const QJsonArray groups {
        groupsGroup("1", "Default", true, { groupsPhone("d1", "desk") }),
        groupsGroup("3", "beta", false, { groupsPhone("b1", "box"), groupsPhone("b2", "car") }),
        groupsGroup("4", newGroupText(), false, {}),
        groupsGroup("5", newGroupText() + "1", false, { groupsPhone("n1", "nine") }),
    };
    return QString::fromUtf8(QJsonDocument(groups).toJson());
}

// Runs step on the next modal name dialog, once.
class NameDialogAnswerer : public QObject
{
public:
    // Must be constructed before the dialog opens: the caller is then stuck in the dialog's event
    // loop, and that loop runs the timer started by poll().
    explicit NameDialogAnswerer(std::function<void(GetNameDialog *)> step)
        : m_step(std::move(step))
    {
        poll();
    }
    bool answered() const { return m_answered; }
    QString proposed() const { return m_proposed; }

private:
    void poll()
    {
        // A message box in front makes the cast give null, so polling goes on and the box is left
        // to a MessageBoxAnswerer.
        auto *dialog = qobject_cast<GetNameDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            // With this as context object, a pending timer is dropped when the answerer is
            // destroyed, so a test in which no dialog opens gets no late callback.
            QTimer::singleShot(10, this, [this] { poll(); });
            return;
        }
        m_answered = true;
        // Read before the step runs, since the step may replace the text.
        m_proposed = dialog->name();
        // No timer is started after this, so a second dialog would stay unanswered.
        m_step(dialog);
    }
    std::function<void(GetNameDialog *)> m_step;
    bool m_answered = false;
    QString m_proposed;
};

std::function<void(GetNameDialog *)> enter(const QString &name)
{
    // The name is captured by value because the returned function outlives this call.
    return [name](GetNameDialog *dialog) {
        dialog->nameEdit()->setText(name);
        // click() does nothing on a disabled button, so an empty name would leave the dialog open.
        dialog->okButton()->click();
    };
}

void cancel(GetNameDialog *dialog)
{
    dialog->cancelButton()->click();
}

// The guest actions share one path, so the "action" form field is what tells the requests apart.
QList<FakeHttpRequest> withAction(const FakeHttpServer &server, const QString &action)
{
    QList<FakeHttpRequest> found;
    for (const FakeHttpRequest &request : server.requests(kGuestPath)) {
        if (request.form.value("action").toString() == action)
            found << request;
    }
    return found;
}

// Searches the groups on screen, which are separate objects from the model's: one can still be
// shown, and renamed, after the model has lost it. Look the group up again after an action instead
// of keeping the pointer, as the list may have been rebuilt.
const GroupInfo *shownGroup(DuvurAvoriveWidget *page, const QString &id)
{
    for (const GroupInfo *g : page->listView()->groupList()) {
        if (g->groupid == id)
            return g;
    }
    return nullptr;
}
} // namespace

class TestPageGroups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void addGroupProposesAFreeName();
    void addGroupReply_data();
    void addGroupReply();
    void addGroupRefusesAUsedNameAndCancel();
    void renameGroup_data();
    void renameGroup();
    void deleteGroupMovesPhonesToTheDefaultGroup();
    void deleteGroupRefusedOrCancelled();
    void deletingTheShownGroupShowsTheDefaultGroup_data();
    void deletingTheShownGroupShowsTheDefaultGroup();
    void aGroupGoneFromTheListShowsTheDefaultGroup();
    void groupMenuMovesSelectedPhones();
    void groupMenuEnabledRules();
    void phoneNames();

private:
    // Returns null when the window is not exposed in time. m_page keeps ownership, so callers must
    // not delete the result.
    DuvurAvoriveWidget *makePage();
    // Every request queued before this call has been sent and answered.
    bool drainGuestQueue();

    // Members are destroyed in reverse order, so page, server and folder go in the same order as
    // in cleanup().
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<DuvurAvoriveWidget> m_page;
};

void TestPageGroups::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    // The service runs through all tests of this class, so work left in its queue by one test
    // would reach the next.
    ModifyGuestService::getInstance()->startService();
}

void TestPageGroups::cleanupTestCase()
{
    // The QPointer turns null when the service object is deleted, and the wait below keeps the
    // event loop running until that has happened.
    QPointer<ModifyGuestService> service = ModifyGuestService::getInstance();
    service->stopService();
    QTRY_VERIFY_WITH_TIMEOUT(!service, TestWaits::reply);
}

void TestPageGroups::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::enableGroup, true);
    m_server = std::make_unique<FakeHttpServer>();
    // Gives the new group id 77 as a JSON number. Other actions, the list request included, get a
    // bare success that carries no groups.
    m_server->setHandler(kGuestPath, [](const FakeHttpRequest &request) {
        if (request.form.value("action").toString() == QLatin1String("addgroupname"))
            return FakeHttpReply::rawJson(R"({"rc":0,"data":{"groupid":77}})");
        return FakeHttpReply::rawJson(R"({"rc":0})");
    });
    // Each test has its own server, so the address has to be set again every time.
    gHostAddress = m_server->baseUrl().toString();
    // Has to match the start of kGuestPath, or requests would land on a path that has no handler
    // and that withAction() does not look at.
    gHostApiVersion = QStringLiteral("/v3");
    UserManager *user = UserManager::getInstance();
    // This name is also the key under which the page saves the current group.
    user->username = "alice";
    user->usertoken = "user-token";
    user->isram = false;
    PhoneManager::getInstance()->onReloadConfig(demoList(), true);
    // Tests start with open groups; those that need closed ones change this before or after
    // building the page.
    for (GroupInfo *g : PhoneManager::getInstance()->groupList())
        g->expanded = true;
}

void TestPageGroups::cleanup()
{
    // Comes first because queued requests still need the server to answer them and the page to
    // receive their results.
    QVERIFY(drainGuestQueue());
    // The page goes before the model is cleared, since its list and grid hold pointers to the
    // model's phones.
    m_page.reset();
    PhoneManager::getInstance()->clear();
    // Runs pending deleteLater() deletions now, while the server and folder still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_server.reset();
    m_folder.reset();
}

DuvurAvoriveWidget *TestPageGroups::makePage()
{
    m_page = std::make_unique<DuvurAvoriveWidget>(nullptr);
    m_page->resize(1200, 700);
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        return nullptr;
    // Lets work queued by showing the window finish before the explicit refresh.
    QTest::qWait(50);
    // Rebuilds what is shown from the model; tests call it again after changing the model
    // directly.
    m_page->updateDate();
    return m_page.get();
}

bool TestPageGroups::drainGuestQueue()
{
    // Shared, because after a timeout the callback may still run when this function has returned;
    // atomic, because it is set on the service's thread.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Queued behind all earlier requests, so its answer means theirs have come. The server records
    // it too, but withAction() looks for other action names.
    ModifyGuestService::getInstance()->addRequest("noop", QString(), QString(), QString(),
                                                  [done](const QByteArray &) { *done = true; });
    if (!QTest::qWaitFor([&done] { return done->load(); }, TestWaits::reply))
        return false;
    // Signals the callbacks emitted towards the page were queued before the flag was set.
    QCoreApplication::processEvents();
    return true;
}

void TestPageGroups::addGroupProposesAFreeName()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    QSignalSpy finished(page, &DuvurAvoriveWidget::sig_addGroupFinished);
    NameDialogAnswerer answer([](GetNameDialog *dialog) {
        // The proposal is fully selected, so typing would replace it.
        QCOMPARE(dialog->nameEdit()->selectedText(), dialog->name());
        dialog->okButton()->click();
    });
    // The preview grid's add-group tile reaches the same slot.
    emit page->previewWidget()->sigClickAddGroup();
    // The emit returns only after the modal dialog has closed, so the answer can be checked
    // without waiting.
    QVERIFY(answer.answered());
    // The plain text and the text with "1" are taken by groups 4 and 5, so counting reaches "2".
    QCOMPARE(answer.proposed(), newGroupText() + "2");

    // The spy counts on the service's thread; the page adds the group on its own.
    QTRY_VERIFY_WITH_TIMEOUT(PhoneManager::getInstance()->findGroup("77"), TestWaits::reply);
    QCOMPARE(finished.count(), 1);
    const QList<FakeHttpRequest> sent = withAction(*m_server, "addgroupname");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).form.value("groupname").toString(), newGroupText() + "2");
    // Adding a group concerns no phone, so the field is left out and not sent empty.
    QVERIFY(!sent.at(0).form.contains("guestuuid"));

    // The reply carried 77 as a number, while the model keeps group ids as text.
    const GroupInfo *added = PhoneManager::getInstance()->findGroup("77");
    QVERIFY(added);
    QCOMPARE(added->groupname, newGroupText() + "2");
    QVERIFY(!added->isdefault);
    QVERIFY(added->phones.isEmpty());
    // The list shows the group without a call to updateDate() from here.
    QVERIFY(shownGroup(page, "77"));
    // The service's list is asked for again.
    QTRY_VERIFY_WITH_TIMEOUT(!withAction(*m_server, "getuserguest").isEmpty(), TestWaits::reply);
}

void TestPageGroups::addGroupReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    // An empty id means that no group may be added.
    QTest::addColumn<QString>("addedId");
    // This id is far above 2147483647, so it is lost if it passes through a 32-bit int on its way
    // from the reply.
    QTest::newRow("rc 0") << QByteArray(R"({"rc":0,"data":{"groupid":1234567890123}})")
                          << QStringLiteral("1234567890123");
    QTest::newRow("rc missing counts as 0") << QByteArray(R"({"data":{"groupid":78}})") << QStringLiteral("78");
    // The reply has a usable id, so this row fails if the id is taken without looking at rc.
    QTest::newRow("service error") << QByteArray(R"({"rc":-1,"data":{"groupid":79}})") << QString();
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << QString();
}

void TestPageGroups::addGroupReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, addedId);
    // Replaces the handler from init(), so that the row's reply answers addgroupname and nothing
    // else.
    m_server->setHandler(kGuestPath, [reply](const FakeHttpRequest &request) {
        if (request.form.value("action").toString() == QLatin1String("addgroupname"))
            return FakeHttpReply::rawJson(reply);
        return FakeHttpReply::rawJson(R"({"rc":0})");
    });
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    const int groupsBefore = PhoneManager::getInstance()->groupList().size();
    QSignalSpy finished(page, &DuvurAvoriveWidget::sig_addGroupFinished);
    NameDialogAnswerer answer(enter("fresh"));
    page->onactionClickAddGroup();
    QVERIFY(answer.answered());
    // That nothing was added can be concluded only once the reply has been handled, so the drain
    // precedes both outcomes.
    QVERIFY(drainGuestQueue());
    QCOMPARE(withAction(*m_server, "addgroupname").size(), 1);
    if (addedId.isEmpty()) {
        QCOMPARE(finished.count(), 0);
        QCOMPARE(PhoneManager::getInstance()->groupList().size(), groupsBefore);
        return;
    }
    QCOMPARE(finished.count(), 1);
    // The signal's second argument is the new group's id.
    QCOMPARE(finished.at(0).at(1).toString(), addedId);
    QCOMPARE(PhoneManager::getInstance()->findGroup(addedId)->groupname, QStringLiteral("fresh"));
}

void TestPageGroups::addGroupRefusesAUsedNameAndCancel()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    {
        // Exact comparison: "Beta" is free, "beta" is not.
        MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_OK") });
        // Both answerers wait at once: this one enters the used name, then the one above presses
        // OK on the message that follows.
        NameDialogAnswerer answer(enter("beta"));
        page->onactionClickAddGroup();
        QVERIFY(answer.answered());
        QCOMPARE(boxes.answered(), 1);
        QVERIFY(boxes.texts(0).contains("Tips_TheGroupNameIsAlreadyExist"));
    }
    {
        NameDialogAnswerer answer(cancel);
        page->onactionClickAddGroup();
        QVERIFY(answer.answered());
    }
    QVERIFY(drainGuestQueue());
    // Covers both blocks: neither the used name nor the cancelled dialog may reach the service.
    QVERIFY(withAction(*m_server, "addgroupname").isEmpty());
}

void TestPageGroups::renameGroup_data()
{
    QTest::addColumn<QString>("groupId");
    QTest::addColumn<QString>("newName");
    // When false, the group is taken out of the model while the list still shows it.
    QTest::addColumn<bool>("knownToModel");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("box");
    QTest::addColumn<QString>("shownName");
    QTest::newRow("new name") << "3" << "Gamma" << true << true << false << "Gamma";
    QTest::newRow("case differs") << "3" << "Beta" << true << true << false << "Beta";
    // Entering the name the group already has is no conflict: nothing is sent and no box opens.
    QTest::newRow("own name") << "3" << "beta" << true << false << false << "beta";
    // A refused name makes the list show "beta" again.
    QTest::newRow("another group's name") << "3" << "Default" << true << false << true << "beta";
    // The list takes the new name although there is no model group to rename and nothing is sent.
    QTest::newRow("group gone from the model") << "3" << "Gamma" << false << false << false << "Gamma";
}

void TestPageGroups::renameGroup()
{
    QFETCH(QString, groupId);
    QFETCH(QString, newName);
    QFETCH(bool, knownToModel);
    QFETCH(bool, sent);
    QFETCH(bool, box);
    QFETCH(QString, shownName);
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    PhoneManager *model = PhoneManager::getInstance();
    // Owns the group while it is out of the model, so it is freed even if a check fails and ends
    // the test early.
    std::unique_ptr<GroupInfo> gone;
    if (!knownToModel) {
        gone.reset(model->findGroup(groupId));
        model->groupList().removeOne(gone.get());
    }
    MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_OK") });
    emit page->listView()->sigGroupRename(groupId, "beta", newName);
    // The box may open after the emit has returned, so this waits for it. Where no box is
    // expected, the count is checked after the drain, which gives a late one time to appear.
    if (box)
        QTRY_COMPARE(boxes.answered(), 1);
    QVERIFY(drainGuestQueue());
    if (!box)
        QCOMPARE(boxes.answered(), 0);
    else
        QVERIFY(boxes.texts(0).contains("Tips_GroupAlreadyExists"));

    const QList<FakeHttpRequest> renames = withAction(*m_server, "grouprename");
    QCOMPARE(renames.size(), sent ? 1 : 0);
    if (sent) {
        QCOMPARE(renames.at(0).form.value("groupid").toString(), groupId);
        QCOMPARE(renames.at(0).form.value("groupname").toString(), newName);
        QCOMPARE(model->findGroup(groupId)->groupname, newName);
        QTRY_VERIFY_WITH_TIMEOUT(!withAction(*m_server, "getuserguest").isEmpty(), TestWaits::reply);
    }
    QCOMPARE(shownGroup(page, groupId)->groupname, shownName);
    // release() hands the group back to the model. Its place in the list changes to the end, which
    // no check here depends on.
    if (gone)
        model->groupList().append(gone.release());
}

void TestPageGroups::deleteGroupMovesPhonesToTheDefaultGroup()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    PhoneManager *model = PhoneManager::getInstance();
    GroupInfo *defaultGroup = model->findGroup("1");
    // The default group starts closed so that its opening below can be put down to the deletion.
    defaultGroup->expanded = false;
    page->updateDate();
    const GroupInfo *shown = shownGroup(page, "3");
    QVERIFY(shown && shown->expanded);

    // The spy must exist before the deletion, or it could miss the message.
    BusSpy bus({ "REFRESH_REMOTE_LIST" });
    MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_OK") });
    // The signal takes a non-const pointer. After this call shown must not be used, as its group
    // leaves the list.
    emit page->listView()->sigDeleteGroup(const_cast<GroupInfo *>(shown));
    QCOMPARE(boxes.answered(), 1);
    QVERIFY(boxes.texts(0).contains("Tips_ConfirmToDeleteTheGroup"));

    QVERIFY(!model->findGroup("3"));
    QStringList moved = PhoneFixtures::uuids(defaultGroup->phones);
    // Sorted because the order in which b1 and b2 join d1 is not under test.
    moved.sort();
    QCOMPARE(moved, (QStringList { "b1", "b2", "d1" }));
    QVERIFY(!shownGroup(page, "3"));
    // The deleted group was open: the default group's header acts as clicked, so it opens.
    QVERIFY(defaultGroup->expanded);
    QVERIFY(drainGuestQueue());
    const QList<FakeHttpRequest> deletes = withAction(*m_server, "deletegroupname");
    QCOMPARE(deletes.size(), 1);
    QCOMPARE(deletes.at(0).form.value("groupid").toString(), QStringLiteral("3"));
    // The phones are moved in the model without being named in the request.
    QVERIFY(!deletes.at(0).form.contains("guestuuid"));
    // The service's reply asks for the list again, from the GUI thread.
    QCOMPARE(bus.count("REFRESH_REMOTE_LIST"), 1);
    QVERIFY(bus.postedOnlyFrom("REFRESH_REMOTE_LIST", QThread::currentThread()));
}

void TestPageGroups::deleteGroupRefusedOrCancelled()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    PhoneManager *model = PhoneManager::getInstance();
    {
        MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_OK") });
        // The default group is refused with a message, so pressing OK here confirms nothing.
        emit page->listView()->sigDeleteGroup(const_cast<GroupInfo *>(shownGroup(page, "1")));
        QCOMPARE(boxes.answered(), 1);
        QVERIFY(boxes.texts(0).contains("Tips_CannotDeleteMainGroup"));
    }
    {
        MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_Cancel") });
        emit page->listView()->sigDeleteGroup(const_cast<GroupInfo *>(shownGroup(page, "3")));
        QCOMPARE(boxes.answered(), 1);
    }
    {
        // Without a default group the confirmed deletion changes nothing.
        model->findGroup("1")->isdefault = false;
        // OK is pressed this time, so what stops the deletion is the lack of a default group to
        // take the phones.
        MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_OK") });
        emit page->listView()->sigDeleteGroup(const_cast<GroupInfo *>(shownGroup(page, "3")));
        QCOMPARE(boxes.answered(), 1);
    }
    // Checked after the three attempts together: group 1 is still there and beta still has b1 and
    // b2.
    QVERIFY(model->findGroup("1"));
    QCOMPARE(model->findGroup("3")->phones.size(), 2);
    QVERIFY(drainGuestQueue());
    QVERIFY(withAction(*m_server, "deletegroupname").isEmpty());
}

namespace {
// The phones the preview grid shows, sorted, without its add-phone record.
QStringList gridPhones(DuvurAvoriveWidget *page)
{
    QStringList shown;
    for (const ItemInfo *phone : page->previewWidget()->deviceList()) {
        // The add-phone record is the one with an empty guestuuid.
        if (!phone->guestuuid.isEmpty())
            shown << phone->guestuuid;
    }
    shown.sort();
    return shown;
}
} // namespace

void TestPageGroups::deletingTheShownGroupShowsTheDefaultGroup_data()
{
    QTest::addColumn<bool>("openWhenDeleted");
    QTest::newRow("open in the list") << true;
    QTest::newRow("closed in the list") << false;
}

void TestPageGroups::deletingTheShownGroupShowsTheDefaultGroup()
{
    QFETCH(bool, openWhenDeleted);
    // Closed before the page is built, so that the first click on beta opens it; had it been open,
    // the click would close it.
    for (GroupInfo *g : PhoneManager::getInstance()->groupList())
        g->expanded = false;
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // A click on beta's header shows its phones in the grid; a second one
    // closes it in the list and keeps the grid on it.
    emit page->listView()->sigExpandGroup(const_cast<GroupInfo *>(shownGroup(page, "3")));
    if (!openWhenDeleted)
        emit page->listView()->sigExpandGroup(const_cast<GroupInfo *>(shownGroup(page, "3")));
    // Holds for both rows, because closing a group in the list does not change the group the grid
    // shows.
    QCOMPARE(page->currentGroupId(), QStringLiteral("3"));
    QCOMPARE(gridPhones(page), (QStringList { "b1", "b2" }));

    MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_OK") });
    emit page->listView()->sigDeleteGroup(const_cast<GroupInfo *>(shownGroup(page, "3")));
    QCOMPARE(boxes.answered(), 1);
    // The grid follows the phones to the default group, which the list marks.
    QCOMPARE(page->currentGroupId(), QStringLiteral("1"));
    QCOMPARE(gridPhones(page), (QStringList { "b1", "b2", "d1" }));
    // The default group has phones, so the grid must not fall back to its empty page.
    QVERIFY(page->previewWidget()->emptyPage()->isHidden());
    QVERIFY(shownGroup(page, "1")->highlighted);
    // The choice is saved per user, under the name set in init().
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig(QLatin1String(ConfigKeys::kCurrentGroupGroup), "alice").toString(),
             QStringLiteral("1"));
}

void TestPageGroups::aGroupGoneFromTheListShowsTheDefaultGroup()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // The two clicks open and close group 5, so it is current without being open in the list.
    emit page->listView()->sigExpandGroup(const_cast<GroupInfo *>(shownGroup(page, "5")));
    emit page->listView()->sigExpandGroup(const_cast<GroupInfo *>(shownGroup(page, "5")));
    QCOMPARE(page->currentGroupId(), QStringLiteral("5"));
    // Deleted elsewhere: the next list from the service no longer has it.
    const QJsonArray groups {
        groupsGroup("1", "Default", true, { groupsPhone("d1", "desk") }),
        groupsGroup("3", "beta", false, { groupsPhone("b1", "box"), groupsPhone("b2", "car") }),
    };
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    // Loading the new list changes the model; this call is what makes the page notice that group 5
    // is gone.
    page->updateDate();
    QCOMPARE(page->currentGroupId(), QStringLiteral("1"));
    // n1 went with its group and was not moved, unlike the phones of a group deleted on this page.
    QCOMPARE(gridPhones(page), (QStringList { "d1" }));
}

namespace {
// Runs step on the group manager's menu while it is open, then closes it.
void withGroupMenu(DuvurAvoriveWidget *page, const std::function<void(QMenu *)> &step, bool *ran)
{
    // Returning null picks no entry, so the menu closes without an action of its own.
    const auto seen = whenMenuOpens([step](QMenu *menu) -> QAction * {
        step(menu);
        return nullptr;
    });
    // The click returns after the menu has closed, so the flag is final when it is copied below.
    page->groupManagerButton()->click();
    *ran = *seen;
}

QMenu *changeGroupMenu(QMenu *menu)
{
    // Finds the entry by its submenu and not by its text, which depends on the language.
    for (QAction *action : menu->actions()) {
        if (action->menu())
            return action->menu();
    }
    return nullptr;
}

QAction *addGroupAction(QMenu *menu)
{
    // Takes the first entry without a submenu, so a new plain entry placed ahead of it would be
    // returned instead.
    for (QAction *action : menu->actions()) {
        if (!action->menu())
            return action;
    }
    return nullptr;
}
} // namespace

void TestPageGroups::groupMenuMovesSelectedPhones()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    PhoneManager *model = PhoneManager::getInstance();
    // The two phones come from different groups, so one move has to gather them from both.
    model->findItem("b2")->setSelected(true, false);
    model->findItem("d1")->setSelected(true, false);
    page->updateDate();

    MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_OK") });
    bool ran = false;
    QStringList entries;
    withGroupMenu(
        page,
        [&entries](QMenu *menu) {
            QMenu *groups = changeGroupMenu(menu);
            QVERIFY(groups);
            QVERIFY(groups->isEnabled());
            QAction *target = nullptr;
            for (QAction *action : groups->actions()) {
                entries << action->text();
                // The target is found by its id property, as entry texts are translated.
                if (action->property("groupID").toString() == QLatin1String("5"))
                    target = action;
            }
            QVERIFY(target);
            // Triggered while the menu is still open; the confirming box is pressed by the
            // answerer created above.
            target->trigger();
        },
        &ran);
    QVERIFY(ran);
    // One entry per group in the model's order, the default group under its shown name.
    QCOMPARE(entries.size(), 4);
    QVERIFY(entries.contains(PhoneManager::defaultGroupName()));
    QCOMPARE(boxes.answered(), 1);
    QVERIFY(boxes.texts(0).contains("Tips_AreYouSureToMoveToGroup"));

    // Group 5 had n1 and gains b2 and d1, which makes three.
    QCOMPARE(PhoneFixtures::uuids(model->findGroup("5")->phones).size(), 3);
    QCOMPARE(model->groupNameOf("b2"), newGroupText() + "1");
    QCOMPARE(model->groupNameOf("d1"), newGroupText() + "1");
    // The move also clears the selection, so a second move would not take these phones along by
    // accident.
    QVERIFY(!model->findItem("b2")->isSelected());
    QVERIFY(!model->findItem("d1")->isSelected());
    QVERIFY(drainGuestQueue());
    const QList<FakeHttpRequest> moves = withAction(*m_server, "modifygroupname");
    QCOMPARE(moves.size(), 1);
    // Both phones go in one request, joined by "-". They are compared as a set because their order
    // does not matter.
    const QStringList uuids = moves.at(0).form.value("guestuuid").toString().split('-');
    QCOMPARE(QSet<QString>(uuids.begin(), uuids.end()), (QSet<QString> { "b2", "d1" }));
    QCOMPARE(moves.at(0).form.value("groupid").toString(), QStringLiteral("5"));
}

void TestPageGroups::groupMenuEnabledRules()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    bool ran = false;
    // Both flags start at the opposite of what is expected, so a step that does not run cannot
    // pass.
    bool groupsEnabled = true;
    bool addEnabled = false;
    withGroupMenu(
        page,
        [&](QMenu *menu) {
            QCOMPARE(menu->objectName(), QStringLiteral("singleicon_selection_menu"));
            groupsEnabled = changeGroupMenu(menu)->isEnabled();
            addEnabled = addGroupAction(menu)->isEnabled();
        },
        &ran);
    QVERIFY(ran);
    // No phone is selected, so there is nothing to move, while adding a group stays possible.
    QVERIFY(!groupsEnabled);
    QVERIFY(addEnabled);

    // Without a user name adding a group is off, but a selected phone can still be moved.
    UserManager::getInstance()->username.clear();
    PhoneManager::getInstance()->findItem("b1")->setSelected(true, false);
    // click() does nothing on a disabled button, so the button is enabled by hand for the menu to
    // open.
    page->groupManagerButton()->setEnabled(true);
    ran = false;
    withGroupMenu(
        page,
        [&](QMenu *menu) {
            groupsEnabled = changeGroupMenu(menu)->isEnabled();
            addEnabled = addGroupAction(menu)->isEnabled();
        },
        &ran);
    QVERIFY(ran);
    QVERIFY(groupsEnabled);
    QVERIFY(!addEnabled);
    // Put back for the requests that cleanup() still sends; init() sets it again for the next
    // test.
    UserManager::getInstance()->username = "alice";
}

void TestPageGroups::phoneNames()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    PhoneManager *model = PhoneManager::getInstance();

    // Edited in the list.
    emit page->listView()->sigItemRename("b2", "car", "bus");
    QCOMPARE(model->findItem("b2")->nametag, QStringLiteral("bus"));
    // An unknown uuid must be ignored: the count of two requests below leaves no room for one from
    // here.
    emit page->listView()->sigItemRename("nobody", "x", "y");

    // Asked for by the preview grid: cancelled, then entered.
    {
        NameDialogAnswerer answer(cancel);
        emit page->previewWidget()->sigChangeNameTag("b1");
        // The dialog opens with the phone's present name, not an empty field.
        QCOMPARE(answer.proposed(), QStringLiteral("box"));
    }
    {
        NameDialogAnswerer answer(enter("crate"));
        emit page->previewWidget()->sigChangeNameTag("b1");
        QVERIFY(answer.answered());
    }
    QCOMPARE(model->findItem("b1")->nametag, QStringLiteral("crate"));
    {
        // A phone the model does not know opens no dialog.
        NameDialogAnswerer answer(cancel);
        // With no dialog to block it, the emit returns at once, and the answerer's pending timer
        // goes with it at the end of the block.
        emit page->previewWidget()->sigChangeNameTag("nobody");
        QVERIFY(!answer.answered());
    }

    QVERIFY(drainGuestQueue());
    const QList<FakeHttpRequest> renames = withAction(*m_server, "modifynametag");
    // One from the list edit and one from the entered name; the cancelled dialog and the two
    // unknown phones send nothing. They arrive in the order they were made.
    QCOMPARE(renames.size(), 2);
    QCOMPARE(renames.at(0).form.value("guestuuid").toString(), QStringLiteral("b2"));
    QCOMPARE(renames.at(0).form.value("nametag").toString(), QStringLiteral("bus"));
    QCOMPARE(renames.at(1).form.value("guestuuid").toString(), QStringLiteral("b1"));
    QCOMPARE(renames.at(1).form.value("nametag").toString(), QStringLiteral("crate"));
    // Names are not followed by a reload.
    QVERIFY(withAction(*m_server, "getuserguest").isEmpty());
}

QTEST_MAIN(TestPageGroups)
#include "tst_pagegroups.moc"
