/*
 * Feeds whole guest lists to the shared phone manager and checks what each merge keeps, moves,
 * drops and asks of its peers. Helpers build the lists as JSON text; reloadConfig turns them into
 * groups and phone records, and later lists update the same objects, matched by group id and uuid.
 * Dropped records live until their deferred deletes run, which the tests trigger by hand. The
 * manager outlives each test, so init loads one known package and cleanup empties the model before
 * the fake peers go. Some tests call from worker threads to see which calls are handed to the
 * model's thread, which are locked and which belong to that thread alone.
 */
#include "phone_model/DeviceListReply.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"

#include "FakePhoneModelPeers.h"
#include "QtDeviceListReader.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "ThreadCheckRecorder.h"
#include "config/RodeConfig.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {
QJsonObject phone(const QString &uuid, const QJsonObject &extra = {})
{
    // Numbers are strings here because that is how the service sends them. The fixed current time
    // keeps a record from being stamped with the clock, as happens when it is missing or zero.
    QJsonObject object{{"guestuuid", uuid}, {"ip", "10.0.0.1"}, {"port", "5000"}, {"nametag", uuid},
                       {"currenttime", "1700000000"}};
    // Inserting an existing key replaces its value, so extra can override a default as well as add
    // a field: {"port", "7"} changes the port and leaves the rest.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QJsonObject group(const QString &id, const QString &name, bool isdefault, const QJsonArray &phones)
{
    return QJsonObject{{"groupid", id}, {"groupname", name}, {"isdefault", isdefault ? "1" : "0"}, {"list", phones}};
}

QString text(const QJsonArray &groups)
{
    return QString::fromUtf8(QJsonDocument(groups).toJson());
}

// Keeps the group's order, so comparing the result checks the position of the phones as well as
// which ones are there.
QStringList uuidsOf(const GroupInfo *g)
{
    QStringList uuids;
    for (const ItemInfo *item : g->phones)
        uuids << item->guestuuid;
    return uuids;
}

// Every group and phone record the model holds, one a line.
QString describeModel()
{
    QStringList lines;
    for (const GroupInfo *g : PhoneManager::getInstance()->groupList()) {
        lines << QStringLiteral("group %1|%2|%3|%4").arg(g->groupid, g->groupname).arg(g->isdefault).arg(g->expanded);
        for (const ItemInfo *item : g->phones)
            lines << QtDeviceListReader::describe(*item);
    }
    // The storage phone is in no group, so the loop above does not reach it; the prefix sets it
    // apart from a listed phone.
    if (const ItemInfo *storage = PhoneManager::getInstance()->storagePhone)
        lines << QStringLiteral("storage ") + QtDeviceListReader::describe(*storage);
    return lines.join(QLatin1Char('\n'));
}

void runDeferredDeletes()
{
    // No event loop runs between the steps of a test, so objects given to deleteLater would stay.
    // The null receiver covers all objects with such an event posted on this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestPhoneManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sameListKeepsEveryObject();
    void listSentAgainStillSetsEveryRecord();
    void movedPhoneKeepsItsObject();
    void renamedGroupKeepsItsObjectAndFlags();
    void droppedAndAddedPhonesAndGroups();
    void newGroupsOpenByStoredCurrentGroup_data();
    void newGroupsOpenByStoredCurrentGroup();
    void phoneFieldConversions();
    void storagePhoneHeldApart();
    void firstAssistanceRequestOnly();
    void badDocuments();
    void packages();
    void peersAskedAsTheMergeGoes();
    void deviceTypeAskedOncePerPhone();
    void queries();
    void moveToUnknownGroupFallsBackToDefault();
    void copyGroupsWithChosenPhones();
    void loadFromWorkerThreadRunsOnModelThread();
    void lockFreeReadsAreTheModelThreads();
    void holdsPhoneAnswersAnyThreadDuringMerges();
    void replyBytesGiveTheModelOfTheListText();

private:
    PhoneManager *model() { return PhoneManager::getInstance(); }
    std::unique_ptr<TempAppFolder> m_folder;
    FakePhoneModelPeers *m_peers = nullptr;
};

void TestPhoneManager::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_peers = new FakePhoneModelPeers;
    PhoneModelPeers::setInstance(m_peers);
    // The stored current group is kept under the user's name, so newGroupsOpenByStoredCurrentGroup
    // writes its setting under this same "alice".
    UserManager::getInstance()->username = "alice";
    // Gives module "std" a numeric guest id, so its phones get device type 1 from the package and
    // need not be asked.
    model()->onReloadPackage(R"([{"module":"std","guest_id":"1"}])");
}

void TestPhoneManager::cleanup()
{
    // The order matters: clear lets go of the records, the deferred deletes destroy them, and only
    // then are the peers and the folder taken away, so no record of this test is left for the
    // next.
    model()->clear();
    runDeferredDeletes();
    PhoneModelPeers::setInstance(nullptr);
    m_folder.reset();
}

void TestPhoneManager::sameListKeepsEveryObject()
{
    const QJsonArray list{group("1", "Main", true, {phone("p1"), phone("p2")}), group("2", "Work", false, {phone("p3")})};
    QSignalSpy finished(model(), &PhoneManager::sigInitFinished);
    model()->reloadConfig(text(list), true);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(model()->phoneCount(), 3);

    // The addresses are kept to show later that the merge updated these very objects and did not
    // build equal ones.
    GroupInfo *main = model()->groupList().at(0);
    ItemInfo *p1 = model()->findItem("p1");
    // State that the console sets and the list does not carry. The merge must leave it alone,
    // except previewFailures, which is copied along with the list's fields.
    p1->hovered = true;
    p1->setSelected(true, false);
    p1->setWaitingStatus(0);
    p1->previewFailures = 2;
    main->expanded = false;

    QJsonArray renamed = list;
    renamed[0] = group("1", "Main", true, {phone("p1", {{"nametag", "new name"}}), phone("p2")});
    model()->reloadConfig(text(renamed), false);
    QCOMPARE(model()->groupList().at(0), main);
    QCOMPARE(model()->findItem("p1"), p1);
    QCOMPARE(p1->nametag, QStringLiteral("new name"));
    QVERIFY(p1->hovered);
    QVERIFY(p1->isSelected());
    QCOMPARE(p1->waitState, 0);
    QCOMPARE(p1->previewFailures, 0); // a server field copy: the list's value
    QVERIFY(!main->expanded);
    QCOMPARE(uuidsOf(main), (QStringList{"p1", "p2"}));
    p1->setSelected(false, false);
}

// An identical text must not be skipped as nothing new, because the records may have changed since
// it was last merged.
void TestPhoneManager::listSentAgainStillSetsEveryRecord()
{
    const QString first = text({group("1", "A", true, {phone("p1", {{"nametag", "one"}}), phone("p2")}),
                                group("2", "B", false, {phone("p3", {{"currenttime", "0"}})})});
    model()->reloadConfig(first, true);
    ItemInfo *p1 = model()->findItem("p1");
    ItemInfo *p3 = model()->findItem("p3");
    QVERIFY(p3->currenttime > 0);

    // The same text again: what changed in the records since goes back to the
    // list's values, and a missing current time is read as now again.
    p1->nametag = "renamed here";
    // The list names neither a script nor a badge, so merging puts back their defaults, an empty
    // text and -1.
    p1->runningScript = "script";
    p1->badgeNumber = 3;
    // 1 is far in the past, so any later value proves that the clock was read again for the listed
    // "0".
    p3->currenttime = 1;
    model()->reloadConfig(first, false);
    QCOMPARE(p1->nametag, QStringLiteral("one"));
    QVERIFY(p1->runningScript.isEmpty());
    QCOMPARE(p1->badgeNumber, -1);
    QVERIFY(p3->currenttime > 1);

    // A changed text: phones listed as before keep their values, the others
    // take the new ones, and a phone moved to another group follows.
    p1->nametag = "renamed again";
    // p2 changes group, name and status in one list, which shows that a move does not keep its new
    // values from being taken.
    model()->reloadConfig(text({group("1", "A", true, {phone("p1", {{"nametag", "one"}})}),
                                group("2", "B", false, {phone("p3", {{"currenttime", "0"}}),
                                                        phone("p2", {{"nametag", "two"}, {"status", "1"}})})}),
                          false);
    QCOMPARE(p1->nametag, QStringLiteral("one"));
    ItemInfo *p2 = model()->findItem("p2");
    QCOMPARE(p2->nametag, QStringLiteral("two"));
    QCOMPARE(p2->status, 1);
    QCOMPARE(uuidsOf(model()->groupList().at(1)), (QStringList{"p3", "p2"}));
}

void TestPhoneManager::movedPhoneKeepsItsObject()
{
    model()->reloadConfig(text({group("1", "A", true, {phone("p1"), phone("p2")}), group("2", "B", false, {phone("p3")})}),
                          true);
    ItemInfo *p1 = model()->findItem("p1");
    // The list puts p1 before p3, but p3 is already in group 2 and keeps its place, which gives
    // p3, p1.
    model()->reloadConfig(text({group("1", "A", true, {phone("p2")}), group("2", "B", false, {phone("p1"), phone("p3")})}),
                          false);
    const auto groups = model()->groupList();
    QCOMPARE(uuidsOf(groups.at(0)), QStringList{"p2"});
    // Appended at the end of its new group, whatever the list's order.
    QCOMPARE(uuidsOf(groups.at(1)), (QStringList{"p3", "p1"}));
    QCOMPARE(model()->findItem("p1"), p1);
}

void TestPhoneManager::renamedGroupKeepsItsObjectAndFlags()
{
    model()->reloadConfig(text({group("1", "A", true, {}), group("2", "B", false, {})}), true);
    GroupInfo *b = model()->groupList().at(1);
    // Group 2 is not the default and starts closed, so opening it by hand gives the merge a flag
    // it could lose.
    b->expanded = true;
    // Only the name differs. The group is matched by its id "2", so it is renamed and not
    // replaced.
    model()->reloadConfig(text({group("1", "A", true, {}), group("2", "B2", false, {})}), false);
    QCOMPARE(model()->groupList().at(1), b);
    QCOMPARE(b->groupname, QStringLiteral("B2"));
    QVERIFY(b->expanded);
}

void TestPhoneManager::droppedAndAddedPhonesAndGroups()
{
    model()->reloadConfig(text({group("1", "A", true, {phone("p1"), phone("p2")}),
                                group("2", "B", false, {phone("p3")}), group("3", "C", false, {phone("p4")})}),
                          true);
    // A QPointer turns null when its object is destroyed, which lets the test tell a record that
    // left the model from one that is really deleted.
    QPointer<ItemInfo> dropped = model()->findItem("p2");
    QPointer<ItemInfo> inDroppedGroup = model()->findItem("p4");
    QPointer<GroupInfo> droppedGroup = model()->groupList().at(2);

    // Group 4 and p5 are new but listed first, p1 is listed in two groups, and p2, p4 and group 3
    // are gone. p1 keeps its place and p5 is appended after it, so group 1 reads p1, p5 despite
    // the list's order.
    model()->reloadConfig(text({group("4", "D", false, {phone("p6")}), group("1", "A", true, {phone("p5"), phone("p1")}),
                                group("2", "B", false, {phone("p3"), phone("p1")})}),
                          false);
    const auto groups = model()->groupList();
    QCOMPARE(groups.size(), 3);
    // Existing groups keep their place, new ones go at the end.
    QCOMPARE(groups.at(0)->groupid, QStringLiteral("1"));
    QCOMPARE(groups.at(1)->groupid, QStringLiteral("2"));
    QCOMPARE(groups.at(2)->groupid, QStringLiteral("4"));
    // A uuid listed twice stays in the first group that lists it.
    QCOMPARE(uuidsOf(groups.at(0)), (QStringList{"p1", "p5"}));
    QCOMPARE(uuidsOf(groups.at(1)), QStringList{"p3"});
    QCOMPARE(uuidsOf(groups.at(2)), QStringList{"p6"});
    // p1, p5, p3 and p6: the second listing of p1 adds nothing to the count.
    QCOMPARE(model()->phoneCount(), 4);
    // The lookup forgets a dropped phone as soon as the merge returns, before the object itself is
    // deleted.
    QVERIFY(!model()->findItem("p2"));
    QCOMPARE(model()->findItem("p6")->deviceType, -1); // new phones are not asked yet

    // Dropped records stay valid until the event loop deletes them.
    QVERIFY(dropped && inDroppedGroup && droppedGroup);
    runDeferredDeletes();
    QVERIFY(!dropped && !inDroppedGroup && !droppedGroup);
}

void TestPhoneManager::newGroupsOpenByStoredCurrentGroup_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<bool>>("opened");
    QTest::newRow("stored group listed") << "3" << QList<bool>{false, false, true};
    QTest::newRow("stored group gone: default groups open") << "9" << QList<bool>{true, false, false};
    // A null string means that no setting is written. The test checks isNull, so an empty but
    // non-null text would be stored.
    QTest::newRow("nothing stored") << QString() << QList<bool>{true, false, false};
}

void TestPhoneManager::newGroupsOpenByStoredCurrentGroup()
{
    QFETCH(QString, stored);
    QFETCH(QList<bool>, opened);
    // Has to be stored before the load, since a group's open state is chosen when the group is
    // first made; later merges leave it as it is.
    if (!stored.isNull())
        RodeConfig::getInstance()->setRodeConfig("currentGroup", "alice", stored);
    model()->reloadConfig(
        text({group("1", "A", true, {}), group("2", "B", false, {}), group("3", "C", false, {})}), true);
    const auto groups = model()->groupList();
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(groups.at(i)->expanded, opened.at(i));
        QCOMPARE(groups.at(i)->highlighted, opened.at(i));
    }
}

void TestPhoneManager::phoneFieldConversions()
{
    // With the clock read again after the load, this brackets the time given to a phone that has
    // none, so a slow run does not fail.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    model()->reloadConfig(
        text({group("1", "A", true,
                    {phone("later", {{"endtime", "100"}, {"guest_storage_destroy_time", "200"},
                                     {"auth_expire_time", "900"}, {"wan_ip", "a;b"}, {"assistance", "2"}}),
                     phone("earlier", {{"endtime", "100"}, {"guest_storage_destroy_time", "200"},
                                       {"auth_expire_time", "50"}, {"wan_ip", ""}, {"noclick", "1"}}),
                     phone("zero", {{"endtime", "100"}, {"guest_storage_destroy_time", "200"},
                                    {"auth_expire_time", "0"}, {"currenttime", QJsonValue()}}),
                     phone("negative", {{"endtime", "100"}, {"auth_expire_time", "-5"}, {"port", 5000},
                                        {"wan_ip", "x;;z"}, {"assistance", "1"}})})}),
        true);
    const ItemInfo *later = model()->findItem("later");
    // An auth_expire_time above zero replaces both times, whether later or earlier: 900 and 50
    // each win over 100 and 200. Zero or a negative value leaves the two as listed.
    QCOMPARE(later->endtime, 900);
    QCOMPARE(later->guest_storage_destroy_time, 900);
    QCOMPARE(later->wan_ip[0], QStringLiteral("a"));
    QCOMPARE(later->wan_ip[1], QStringLiteral("b"));
    // "a;b" has no third part, so the third address falls back to the first. In "x;;z" the middle
    // part is there but empty, and it stays empty.
    QCOMPARE(later->wan_ip[2], QStringLiteral("a"));
    // Assistance "2" means that help is under way and "1" that it is being asked for, so a phone
    // has one flag or the other.
    QVERIFY(later->isInAssistance());
    QVERIFY(!later->askAssistance);
    QCOMPARE(later->currenttime, 1700000000);

    const ItemInfo *earlier = model()->findItem("earlier");
    QCOMPARE(earlier->endtime, 50);
    QCOMPARE(earlier->guest_storage_destroy_time, 50);
    QVERIFY(earlier->wan_ip[0].isEmpty() && earlier->wan_ip[1].isEmpty() && earlier->wan_ip[2].isEmpty());
    QVERIFY(earlier->isNoClick());

    const ItemInfo *zero = model()->findItem("zero");
    // An expiry of "0" counts as none, so the listed 100 and 200 stay.
    QCOMPARE(zero->endtime, 100);
    QCOMPARE(zero->guest_storage_destroy_time, 200);
    QVERIFY(zero->currenttime >= before && zero->currenttime <= QDateTime::currentSecsSinceEpoch());

    const ItemInfo *negative = model()->findItem("negative");
    QCOMPARE(negative->endtime, 100);
    QCOMPARE(negative->port, 0); // a JSON number is not the service's string
    QCOMPARE(negative->wan_ip[1], QString());
    QCOMPARE(negative->wan_ip[2], QStringLiteral("z"));
    QVERIFY(negative->askAssistance);
}

void TestPhoneManager::storagePhoneHeldApart()
{
    // Of two phones in group "-1" the last one is kept, and only its uuid, addresses and ports are
    // taken over; the name is left out.
    const QJsonArray storage{phone("s1", {{"ip", "1.1.1.1"}}),
                             phone("s2", {{"ip", "2.2.2.2"}, {"port", "7"}, {"wan_ip", "w"}, {"wan_port", "8"},
                                          {"nametag", "ignored"}})};
    model()->reloadConfig(text({group("-1", "storage", false, storage), group("1", "A", true, {phone("p1")})}), true);
    ItemInfo *kept = model()->storagePhone;
    QVERIFY(kept);
    QCOMPARE(kept->guestuuid, QStringLiteral("s2"));
    QCOMPARE(kept->ip, QStringLiteral("2.2.2.2"));
    QCOMPARE(kept->port, 7);
    // A single address with no separator fills the third slot too, by the same fallback to the
    // first.
    QCOMPARE(kept->wan_ip[2], QStringLiteral("w"));
    QCOMPARE(kept->wan_port, 8);
    QVERIFY(kept->nametag.isEmpty());
    // Group "-1" is neither listed as a group nor counted among the phones.
    QCOMPARE(model()->groupIdList(), QStringList{"1"});
    QCOMPARE(model()->phoneCount(), 1);

    // A list without group "-1" says nothing about the storage phone, so the record stays; only
    // clear lets go of it.
    model()->reloadConfig(text({group("1", "A", true, {phone("p1")})}), false);
    QCOMPARE(model()->storagePhone, kept);
    QPointer<ItemInfo> watch = kept;
    model()->clear();
    // The pointer is null at once, while the object itself lives until the deferred deletes run.
    QVERIFY(!model()->storagePhone);
    QVERIFY(!model()->initialized);
    runDeferredDeletes();
    QVERIFY(!watch);
}

void TestPhoneManager::firstAssistanceRequestOnly()
{
    QSignalSpy asked(model(), &PhoneManager::sigAskRemoteAssistance);
    model()->reloadConfig(text({group("1", "A", true, {phone("p1"), phone("p2", {{"assistance", "1"}})}),
                                group("2", "B", false, {phone("p3", {{"assistance", "1"}})})}),
                          true);
    // p2 and p3 both ask, yet one load sends one signal, for the first in list order.
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toString(), QStringLiteral("p2"));
}

void TestPhoneManager::badDocuments()
{
    model()->reloadConfig(text({group("-1", "s", false, {phone("s1")}), group("1", "A", true, {phone("p1")})}), true);
    QSignalSpy finished(model(), &PhoneManager::sigInitFinished);
    // Text that does not parse changes nothing and sends no signal, so the phone p1 from the load
    // before stays.
    model()->reloadConfig("{not json", false);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(model()->phoneCount(), 1);

    // This parses but is an object and not an array, so it is merged as an empty list: groups and
    // phones go and the signal is sent. The storage phone stays, as with any list that lacks group
    // "-1".
    model()->reloadConfig(R"({"groupid":"1"})", false);
    QCOMPARE(finished.count(), 1);
    QVERIFY(model()->groupList().isEmpty());
    QCOMPARE(model()->phoneCount(), 0);
    QVERIFY(model()->storagePhone);
}

void TestPhoneManager::packages()
{
    QSignalSpy finished(model(), &PhoneManager::sigInitFinished);
    model()->reloadPackage(R"([{"module":"std","guest_id":"2","feature_support":"5","package_type":"t",
        "customized_icon":"icon.png","allow_upgrade":["a","b"]},{"module":"odd","guest_id":"x"},{"module":"std","guest_id":"9"}])");
    QCOMPARE(finished.count(), 1);
    QCOMPARE(model()->packageList().size(), 3);
    // "std" is listed twice and both entries are kept, but a lookup gives the first one, with
    // guest id 2 and not 9.
    const PackageInfo std = model()->getPackageInfo("std");
    QCOMPARE(std.guest_id, 2);
    QCOMPARE(std.feature_support, 5);
    QCOMPARE(std.allow_upgrade, (QStringList{"a", "b"}));
    QCOMPARE(model()->getPackageInfo("odd").guest_id, -1);
    // An unknown module also gives guest id -1, the same as the unreadable "x" above, so the empty
    // module name is what tells the two apart.
    const PackageInfo missing = model()->getPackageInfo("none");
    QCOMPARE(missing.guest_id, -1);
    QVERIFY(missing.module.isEmpty());
    QCOMPARE(model()->customizedIcon("t"), QStringLiteral("icon.png"));
    QVERIFY(model()->customizedIcon("u").isEmpty());

    // Broken text leaves the three packages from before in place and sends no signal.
    model()->reloadPackage("[broken");
    QCOMPARE(finished.count(), 1);
    QCOMPARE(model()->packageList().size(), 3);
}

void TestPhoneManager::peersAskedAsTheMergeGoes()
{
    model()->reloadConfig(text({group("1", "A", true, {phone("p1", {{"status", "2"}}), phone("p2", {{"module", "x"}})})}),
                          true);
    // The first load retests the carriers once, while features are pushed with each merge. Only p1
    // has a status in the list, so p2 is not queried, and new phones are not asked for their
    // device type.
    QCOMPARE(m_peers->carrierRetests.load(), 1);
    QCOMPARE(m_peers->featurePushes.load(), 1);
    QCOMPARE(m_peers->statusQueries, QStringList{"p1"});
    QVERIFY(m_peers->hostCommands.isEmpty());

    model()->reloadConfig(text({group("1", "A", true, {phone("p1", {{"status", "4"}, {"module", "std"}}),
                                                      phone("p2", {{"module", "x"}})})}),
                          false);
    QCOMPARE(m_peers->carrierRetests.load(), 1);
    QCOMPARE(m_peers->featurePushes.load(), 2);
    // p1 is queried again with status "4", so the query is repeated on each merge and not sent
    // just once.
    QCOMPARE(m_peers->statusQueries, (QStringList{"p1", "p1"}));
    // Known phones learn their device type on the second load: p1 from its package, p2 by asking.
    QCOMPARE(model()->findItem("p1")->deviceType, 1);
    QCOMPARE(m_peers->hostCommands.size(), 1);
    QCOMPARE(m_peers->hostCommands.first().uuid, QStringLiteral("p2"));

    // Once the model is cleared, the next load retests the carriers again, which takes the count
    // from 1 to 2.
    model()->clear();
    model()->reloadConfig(text({group("1", "A", true, {})}), true);
    QCOMPARE(m_peers->carrierRetests.load(), 2);
}

void TestPhoneManager::deviceTypeAskedOncePerPhone()
{
    // Module "x" is not in the package list: only the phone can tell.
    const auto list = [](const QString &groupOfP3) {
        // p3 goes into the group named by the argument and the other group stays empty, so going
        // from list("2") to list("3") is a move and nothing else.
        const QJsonArray p3{phone("p3", {{"module", "x"}})};
        return text({group("1", "A", true, {phone("p1", {{"module", "std"}}), phone("p2", {{"module", "x"}})}),
                     group("2", "B", false, groupOfP3 == "2" ? p3 : QJsonArray{}),
                     group("3", "C", false, groupOfP3 == "3" ? p3 : QJsonArray{})});
    };
    const auto askedFor = [this] {
        QStringList uuids;
        for (const auto &command : m_peers->hostCommands)
            uuids << command.uuid;
        return uuids;
    };
    model()->reloadConfig(list("2"), true);
    QCOMPARE(askedFor(), QStringList());

    // All three phones are known by now. p1 gets its type from package "std", so only p2 and p3
    // are asked.
    model()->reloadConfig(list("2"), false);
    QCOMPARE(askedFor(), (QStringList{"p2", "p3"}));
    // Answers on their way: neither another refresh nor a move asks again.
    model()->reloadConfig(list("3"), false);
    model()->reloadConfig(list("3"), false);
    QCOMPARE(askedFor(), (QStringList{"p2", "p3"}));

    // No number: a later refresh asks again. A number: never again.
    m_peers->hostCommands.at(0).callback("error");
    // Command 1 is the question to p3. The line break after the 0 must not spoil the number, and
    // the answer comes from a worker, so the test waits for it to reach the record.
    std::thread([&] { m_peers->hostCommands.at(1).callback("0\n"); }).join();
    QTRY_COMPARE(model()->findItem("p3")->deviceType, 0);
    QCOMPARE(model()->findItem("p2")->deviceType, -1);
    // Two refreshes add only one question: the first asks p2 again, and the second finds that one
    // still open. p3 has its answer and is left alone although it moves.
    model()->reloadConfig(list("3"), false);
    model()->reloadConfig(list("2"), false);
    QCOMPARE(askedFor(), (QStringList{"p2", "p3", "p2"}));
    QCOMPARE(model()->findItem("p3")->deviceType, 0);
}

void TestPhoneManager::queries()
{
    model()->reloadConfig(text({group("1", "Main", true, {phone("p1", {{"nametag", "one"}})}),
                                group("2", "Work", false, {phone("p2", {{"nametag", "two"}})})}),
                          true);
    QString fromWorker;
    std::thread worker([&] { fromWorker = model()->getDeviceInfos(); });
    QTRY_VERIFY(!fromWorker.isEmpty());
    worker.join();
    // One line for each phone, its uuid and name, in the order of the groups.
    QCOMPARE(fromWorker, QStringLiteral("p1 one\np2 two\n"));
    QCOMPARE(model()->getDeviceInfos(), fromWorker);
    QCOMPARE(model()->groupNameOf("p2"), QStringLiteral("Work"));
    QCOMPARE(model()->groupNameOf("p1"), QStringLiteral("Main"));
    QVERIFY(model()->groupNameOf("none").isEmpty());
    QCOMPARE(model()->phonesOfGroup("2").size(), 1);
    QVERIFY(model()->phonesOfGroup("9").isEmpty());
    QCOMPARE(model()->defaultGroup()->groupid, QStringLiteral("1"));
    QCOMPARE(model()->findGroup("2")->groupname, QStringLiteral("Work"));

    ItemInfo *p2 = model()->findItem("p2");
    model()->removePhone("p2");
    QVERIFY(!model()->findItem("p2"));
    QVERIFY(model()->phonesOfGroup("2").isEmpty());
    // removePhone takes the record out of the lookup and its group but leaves the object alive, so
    // whoever removes it has to delete it.
    delete p2;
}

void TestPhoneManager::moveToUnknownGroupFallsBackToDefault()
{
    model()->reloadConfig(text({group("1", "A", false, {phone("p1")}), group("2", "Main", true, {phone("p2")})}),
                          true);
    // No group has the id "404", so p1 goes to the default group. That is the second one here,
    // which shows that it is found by its flag and not by its place.
    model()->movePhoneToGroup("p1", "404");
    QCOMPARE(uuidsOf(model()->groupList().at(0)), QStringList());
    QCOMPARE(uuidsOf(model()->groupList().at(1)), (QStringList{"p2", "p1"}));
    // Moving a phone to the group it is already in must not list it twice.
    model()->movePhoneToGroup("p1", "2");
    QCOMPARE(uuidsOf(model()->groupList().at(1)), (QStringList{"p2", "p1"}));
    model()->movePhoneToGroup("p1", "1");
    QCOMPARE(uuidsOf(model()->groupList().at(0)), QStringList{"p1"});
}

void TestPhoneManager::copyGroupsWithChosenPhones()
{
    model()->reloadConfig(text({group("1", "A", true, {phone("p1"), phone("p2")}), group("2", "B", false, {phone("p3")}),
                                group("3", "C", false, {phone("p4")})}),
                          true);
    model()->findItem("p2")->setSelected(true, false);
    // "P1" matches no phone because uuids are compared by case. Group 2 holds none of the chosen
    // phones and gets no copy, which leaves two groups.
    const QList<GroupInfo *> copies = model()->copyGroupsWith({"p2", "p4", "P1"});
    QCOMPARE(copies.size(), 2);
    QCOMPARE(uuidsOf(copies.at(0)), QStringList{"p2"});
    QCOMPARE(uuidsOf(copies.at(1)), QStringList{"p4"});
    // Group 3 is closed in the model, but its copy is open so that the chosen phone shows.
    QVERIFY(copies.at(1)->expanded);
    QVERIFY(copies.at(0)->phones.first() != model()->findItem("p2"));
    // p2 is selected in the model; its copy is not, so making copies leaves the shared selection
    // count as it was.
    QVERIFY(!copies.at(0)->phones.first()->isSelected());
    // The copies and the phones in them belong to the caller. The phones are deleted first, while
    // the copied group can still list them.
    for (GroupInfo *copy : copies) {
        qDeleteAll(copy->phones);
        delete copy;
    }
    model()->findItem("p2")->setSelected(false, false);
}

void TestPhoneManager::loadFromWorkerThreadRunsOnModelThread()
{
    QSignalSpy finished(model(), &PhoneManager::sigInitFinished);
    const QString list = text({group("1", "A", true, {phone("p1")})});
    // The worker has finished before the next line runs, so the count of 0 shows that the load was
    // only queued; it is merged once this thread's event loop turns.
    std::thread([&] { model()->reloadConfig(list, false); }).join();
    QCOMPARE(finished.count(), 0);
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(model()->findItem("p1"));
    // A QObject belongs to the thread that creates it, so this shows that the record was built on
    // the model's thread and not by the caller.
    QCOMPARE(model()->findItem("p1")->thread(), model()->thread());
}

void TestPhoneManager::lockFreeReadsAreTheModelThreads()
{
    if (!ThreadCheckRecorder::checksBuiltIn())
        QSKIP("The thread checks are made in the sanitizer build");
    model()->reloadConfig(text({group("1", "A", true, {phone("p1")})}), false);
    QVERIFY(model()->findItem("p1"));
    // Started after the load, so only the calls made from the workers below can be reported.
    ThreadCheckRecorder recorder;
    std::thread([&] {
        model()->findItem("p1");
        model()->groupList();
        model()->phoneCount();
        model()->getPackageInfo("std");
    }).join();
    for (const char *function : {"findItem", "groupList", "phoneCount", "getPackageInfo"})
        QVERIFY2(recorder.reportsNaming({function}) == 1, function);
    QCOMPARE(recorder.reports().size(), 4);

    // The locked operations are any thread's.
    std::thread([&] {
        model()->holdsPhone("p1");
        model()->groupNameOf("p1");
        model()->groupIdList();
    }).join();
    QCOMPARE(recorder.reports().size(), 4);
}

void TestPhoneManager::holdsPhoneAnswersAnyThreadDuringMerges()
{
    // Window arrangement asks from its own threads while the GUI thread
    // merges lists that drop and add phones, rebuilding the index.
    const QString both = text({group("1", "A", true, {phone("p1"), phone("p2")})});
    const QString one = text({group("1", "A", true, {phone("p1")})});
    // p1 has to be in the model before the asker starts, or its very first question could count as
    // a miss.
    model()->reloadConfig(both, false);
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    std::atomic<bool> p1Missed{false};
    std::thread asker([&] {
        while (!stop) {
            // p1 is in both lists, so a single miss means that a question saw the index half
            // rebuilt. p2 comes and goes, so its answer is not judged.
            if (!model()->holdsPhone("p1"))
                p1Missed = true;
            model()->holdsPhone("p2");
            ++asked;
        }
    });
    QDeadlineTimer deadline(TestWaits::reply);
    // Goes on until there have been 300 merges and 300 questions, so that the two really overlap;
    // the deadline ends the loop if the asker gets too little time.
    for (int i = 0; (i < 300 || asked < 300) && !deadline.hasExpired(); ++i) {
        model()->reloadConfig(i % 2 ? both : one, false);
        // Deletes the dropped p2 while the asker is still running, so questions also fall in the
        // time when records are destroyed.
        runDeferredDeletes();
    }
    stop = true;
    asker.join();
    QVERIFY(!p1Missed);
    QVERIFY(asked > 0);
    // The last list of the loop depends on where it stopped, so one more merge fixes the outcome
    // before p2 is checked.
    model()->reloadConfig(one, false);
    QVERIFY(model()->holdsPhone("p1"));
    QVERIFY(!model()->holdsPhone("p2"));
}

// The console merged a reply's guest list as text that Qt's classes made
// from the whole reply; the reply's bytes must leave the same records.
void TestPhoneManager::replyBytesGiveTheModelOfTheListText()
{
    // The first list brings a storage phone, text beyond ASCII, a status, an expiry time and p1 in
    // two groups; the second renames, moves, adds and drops, so both ways of merging meet old
    // records too.
    const QJsonArray before{group("-1", "s", false, {phone("s1", {{"wan_ip", "a;b"}})}),
                            group("1", "Main", true, {phone("p1", {{"status", "2"}, {"nametag", "é 😀"}}), phone("p2")}),
                            group("2", "Work", false, {phone("p3", {{"auth_expire_time", "900"}}), phone("p1")})};
    const QJsonArray after{group("2", "Work 2", false, {phone("p2"), phone("p4", {{"assistance", "1"}})}),
                           group("3", "New", false, {phone("p1", {{"port", "7"}})})};
    QStringList viaText, viaReply;
    for (const QJsonArray &list : {before, after}) {
        model()->reloadConfig(text(list), false);
        viaText << describeModel();
    }
    // The second round has to start from an empty model, as the first did, or records left over
    // could hide a difference.
    model()->clear();
    runDeferredDeletes();
    // The last list is sent twice, so that a reply read against an equal one before it is covered
    // as well.
    for (const QJsonArray &list : {before, after, after}) {
        const QByteArray body =
            QJsonDocument(QJsonObject{{"rc", 0}, {"data", QJsonObject{{"guest_list", list}, {"module_list", QJsonArray()}}}})
                .toJson();
        // The reader is given the reply merged last, so each reply must be merged before the next
        // one is read; the check after reloadReply makes sure that the model has kept it.
        const std::shared_ptr<const DeviceListReply> reply = DeviceListReply::read(body, model()->lastReply());
        QVERIFY(reply);
        model()->reloadReply(reply, false);
        QCOMPARE(model()->lastReply(), reply);
        viaReply << describeModel();
    }
    // The repeated list must leave the model as it was. Taking its entry off also makes the two
    // lists equally long for the comparison below.
    QCOMPARE(viaReply.takeLast(), viaText.last());
    QCOMPARE(viaReply, viaText);
}

QTEST_GUILESS_MAIN(TestPhoneManager)
#include "tst_phonemanager.moc"
