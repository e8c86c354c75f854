/*
 * Checks the message store: how strictly replies are read, which notice is picked next and how
 * often, and what is kept between logins. The tests work on one shared MsgBoxData, which init()
 * empties, and on a clock they move through m_now. login() plays a new login by clearing the
 * memory and reading the database before the reply, and pick() stands for one showing. Stored rows
 * belong to a user name, so giving each test function its own name keeps them apart.
 */
#include "BusSpy.h"
#include "TempAppFolder.h"

#include "messages/MsgBoxData.h"
#include "phone_model/UserManager.h"
#include "storage/ConfigDBManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QDateTime kNow = QDateTime(QDate(2026, 6, 1), QTime(12, 0));

// By default a message began yesterday and ends in ten days: with kNow on 1 June 2026 at noon,
// from 31 May to 11 June. The values are all text, showtimes included, because a JSON number there
// is not read (see fieldsAreTextOnly()).
QJsonObject message(const QString &id, const QString &showtimes, int startDays = -1, int endDays = 10)
{
    return QJsonObject { { "id", id },
                         { "title", "title " + id },
                         { "body", "body" },
                         { "linkurl", "" },
                         { "date", kNow.addDays(startDays).toString(kFormat) },
                         { "enddate", kNow.addDays(endDays).toString(kFormat) },
                         { "showtimes", showtimes },
                         { "status", "1" },
                         { "displayTime", "0" } };
}

QByteArray reply(const QJsonArray &data)
{
    return QJsonDocument(QJsonObject { { "rc", 0 }, { "data", data } }).toJson();
}
} // namespace

class MsgBoxDataTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    // The store's clock reads this member at each call, so changing it moves the store's time
    // without a new setClock().
    QDateTime m_now = kNow;
    MsgBoxData *store() { return MsgBoxData::getInstance(); }

    // A login: the stored messages read, then the reply.
    void login(const QJsonArray &data)
    {
        // Clears the memory only: rows already in the database stay and come back through
        // getLocalMsgInfo(). A failed QVERIFY below leaves just this helper, and the calling test
        // runs on.
        store()->clear();
        QList<MsgInfo> stored;
        ConfigDBManager::getConfigManager()->getLocalMsgInfo(stored, UserManager::getInstance()->username);
        store()->applyLocal(stored);
        QVERIFY(store()->applyReply(reply(data)));
    }
    // Asking is not free of effects: a successful pick counts as a showing, raises hasShown and
    // stores the time. An empty string means that nothing is due.
    QString pick()
    {
        MsgInfo info;
        return store()->getNextNotice(info) ? info.newsid : QString();
    }

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<TempAppFolder>();
        store()->setClock([this] { return m_now; });
    }

    void init()
    {
        // Undoes the clock moves of the previous test.
        m_now = kNow;
        store()->clear();
        // A user of its own per test: nothing stored by another test shows.
        UserManager::getInstance()->username = QString::fromLatin1(QTest::currentTestFunction());
    }

    void repliesAreReadStrictly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<int>("logouts");
        QTest::newRow("empty list") << QByteArray(R"({"rc":0,"data":[]})") << true << 0;
        QTest::newRow("missing data") << QByteArray(R"({"rc":0})") << true << 0;
        // Only the number -4 asks for a logout. The same value as text, in the next row, is a
        // plain failure.
        QTest::newRow("session ended") << QByteArray(R"({"rc":-4})") << false << 1;
        QTest::newRow("rc as text is no success") << QByteArray(R"({"rc":"-4","data":[]})") << false << 0;
        QTest::newRow("no rc") << QByteArray(R"({"data":[]})") << false << 0;
        QTest::newRow("not JSON") << QByteArray("<html>") << false << 0;
        QTest::newRow("empty body") << QByteArray() << false << 0;
    }

    void repliesAreReadStrictly()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, applied);
        QFETCH(int, logouts);
        BusSpy bus({ "REQUEST_USER_LOGOUT" });
        // The announcement needs the stored messages as well as a reply; without this call even
        // the good rows would count no signal.
        store()->applyLocal({});
        QSignalSpy downloaded(store(), &MsgBoxData::emitMsgDataDownloaded);
        QCOMPARE(store()->applyReply(body), applied);
        QCOMPARE(downloaded.count(), applied ? 1 : 0);
        QCOMPARE(store()->isDownloaded(), applied);
        QCOMPARE(bus.count("REQUEST_USER_LOGOUT"), logouts);
    }

    void fieldsAreTextOnly()
    {
        QJsonObject numbers = message("n", "3");
        numbers["showtimes"] = 3;
        numbers["displayTime"] = "-200";
        // Showtimes given as the number 3 ends as showTimes 0 with hasShown 999999, already past
        // its limit, while the text "3" gives 3 and 0. A negative displayTime passes the parser
        // unchanged; MsgPlayWindow is where it becomes 0.
        const QList<MsgInfo> parsed = MsgBoxData::parseMessages({ numbers, message("t", "3") });
        QCOMPARE(parsed.at(0).showTimes, 0);
        QCOMPARE(parsed.at(0).hasShown, 999999);
        QCOMPARE(parsed.at(0).displaytime, -200);
        QCOMPARE(parsed.at(1).showTimes, 3);
        QCOMPARE(parsed.at(1).hasShown, 0);
        QVERIFY(parsed.at(1).status);
    }

    void announcedOnlyOnceTheStoredMessagesAreIn()
    {
        QSignalSpy downloaded(store(), &MsgBoxData::emitMsgDataDownloaded);
        // The reply is accepted at once but held back: no signal and no pick until applyLocal()
        // has run, even with an empty list. Otherwise a message could be shown before its earlier
        // showings are known.
        QVERIFY(store()->applyReply(reply({ message("early", "2") })));
        QCOMPARE(downloaded.count(), 0);
        QCOMPARE(pick(), QString());
        store()->applyLocal({});
        QCOMPARE(downloaded.count(), 1);
        QCOMPARE(pick(), QStringLiteral("early"));
    }

    void picksCountShowingsAcrossLogins()
    {
        login({ message("twice", "2"), message("other", "1") });
        QCOMPARE(pick(), QStringLiteral("twice"));
        // The message just picked is the last of the local ones.
        const MsgInfo first = store()->localMessages().constLast();
        QCOMPARE(first.hasShown, 1);
        QCOMPARE(first.datetime, m_now.toString(kFormat));
        QCOMPARE(pick(), QStringLiteral("other"));
        QCOMPARE(pick(), QString());
        // Within a login a message comes again only after a day.
        m_now = m_now.addSecs(23 * 3600);
        QCOMPARE(pick(), QString());
        // Now exactly 24 hours after the first showing, which is enough. "twice" gets its second
        // of two showings, while "other" has used up its only one.
        m_now = m_now.addSecs(3600);
        QCOMPARE(pick(), QStringLiteral("twice"));
        // Shown twice: never again, also after a new login.
        login({ message("twice", "2"), message("other", "1") });
        QCOMPARE(pick(), QString());
        QList<MsgInfo> stored;
        ConfigDBManager::getConfigManager()->getLocalMsgInfo(stored, UserManager::getInstance()->username);
        // Three showings left two rows: the second showing of "twice" updated its row and added
        // none.
        QCOMPARE(stored.size(), 2);
    }

    void readOrDeletedMessagesAreSkipped()
    {
        login({ message("read", "3"), message("gone", "3"), message("next", "3") });
        // Each message is picked once first, so that there is a stored entry for the marks below
        // to go on.
        QCOMPARE(pick(), QStringLiteral("read"));
        QCOMPARE(pick(), QStringLiteral("gone"));
        QCOMPARE(pick(), QStringLiteral("next"));
        MsgInfo read = store()->localMessages().at(0);
        read.hasRead = true;
        store()->setMsgRead(read);
        store()->setDelMsgFlag("gone");
        // The stored marks survive the next login and its reply.
        login({ message("read", "3"), message("gone", "3"), message("next", "3") });
        // "next" comes again although no time has passed: the wait of a day holds only within a
        // login, and one of its three showings is used.
        QCOMPARE(pick(), QStringLiteral("next"));
        QList<MsgInfo> box;
        QVERIFY(store()->getBoxMessages(box));
        // The deleted message is gone from the box, the read one stays. The unread mark checked
        // below therefore comes from "next".
        QCOMPARE(box.size(), 2);
        QVERIFY(store()->hasUnreadNotice());
    }

    // At the first login nothing is stored yet: the mark comes with the first
    // showing, which happens after the download was announced.
    void firstShowingIsAnnouncedForTheUnreadMark()
    {
        login({ message("new", "1") });
        QVERIFY(!store()->hasUnreadNotice());
        QSignalSpy changed(store(), &MsgBoxData::localMessagesChanged);
        QCOMPARE(pick(), QStringLiteral("new"));
        // One signal for the showing and one for the read mark. The empty pick at the end changes
        // nothing and must send none.
        QCOMPARE(changed.count(), 1);
        QVERIFY(store()->hasUnreadNotice());
        MsgInfo read = store()->localMessages().at(0);
        read.hasRead = true;
        store()->setMsgRead(read);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!store()->hasUnreadNotice());
        QCOMPARE(pick(), QString());
        QCOMPARE(changed.count(), 2);
    }

    void endedMessageStaysListedWithoutUnreadMark()
    {
        login({ message("short", "1", -1, 1) });
        QCOMPARE(pick(), QStringLiteral("short"));
        QVERIFY(store()->hasUnreadNotice());
        // The message ended one day after kNow, so it is now a day past its end: the box still
        // lists it, but it no longer counts as unread.
        m_now = m_now.addDays(2);
        QVERIFY(!store()->hasUnreadNotice());
        QList<MsgInfo> box;
        QVERIFY(store()->getBoxMessages(box));
        MsgInfo unread = box.at(0);
        store()->setMsgRead(unread); // hasRead is false: writes nothing
        QVERIFY(!store()->localMessages().at(0).hasRead);
    }
};

QTEST_GUILESS_MAIN(MsgBoxDataTest)
#include "tst_msgboxdata.moc"
