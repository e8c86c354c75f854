/*
 * Runs real uploads against a scripted agent on the local host and compares the reports with short
 * outcome strings: a text and two numbers. A typical test writes a file, gives the agent its
 * script, starts the upload, waits for the closing report and then inspects the session the agent
 * recorded. Folder, agent and report collector are made anew for each test, while the service,
 * pools and timers are shared singletons, so a test that changes an interval puts it back. The
 * reply parser is also tested alone, without a connection.
 */
#include "FakePhoneAgent.h"
#include "UploadReports.h"
#include "TempAppFolder.h"

#include "channels/ChannelProtocol.h"
#include "channels/SocketType.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_channels/TimerManager.h"
#include "phone_channels/UploadFileService.h"
#include "phone_channels/UploadFileServiceRunnable.h"
#include "channels/UploadReply.h"
#include "phone_model/UserManager.h"
#include "TestWaits.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {
// Random content makes a lost, repeated or swapped block show up when the received bytes are
// compared with the file.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    // Zero bytes must travel like any other.
    if (size > 10)
        bytes[10] = '\0';
    return bytes;
}
} // namespace

class UploadFileServiceTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;
    Reports *m_reports = nullptr;
    // Goes to UserManager as the access token and to the agent's constructor, so both ends hold
    // the same bytes.
    const QByteArray m_token = "phone-token";

    // Port 0 stands for the agent's own port; only the test without a connection passes another.
    // Mode is 0 for a fresh upload and 3 for a resumed one, and is found again in the init packet,
    // as is kind.
    void upload(const QString &path, int mode, quint16 port = 0, int kind = 7)
    {
        UploadFileService::getInstance()->uploadFile(QStringLiteral("phone-01"), QStringLiteral("127.0.0.1"),
                                                     port ? port : m_agent->port(), path, mode,
                                                     m_reports->callback(), kind);
    }

    // Blocks the calling thread without running its event loop, so timer ticks stop meanwhile. A
    // test whose run needs ticks to finish must first wait with one of the QTRY macros.
    static bool runsDone() { return ThreadPoolManager::getInstance()->pool(UploadFileSocket)->waitForDone(TestWaits::reply); }

private slots:
    void initTestCase()
    {
        UserManager::getInstance()->accesstoken = QString::fromUtf8(m_token);
        ThreadPoolManager::getInstance();
        UploadFileServiceRunnable::setPollInterval(5);
        // A second of the completion waits lasts 20 ms.
        TimerManager::getInstance()->setTickInterval(20);
    }

    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        m_agent = std::make_unique<FakePhoneAgent>(m_token);
        m_reports = new Reports;
    }

    // The order matters: runs end first, so that none still talks to the agent or reads from the
    // folder when these go.
    void cleanup()
    {
        QVERIFY(runsDone());
        m_agent.reset();
        m_folder.reset();
        // Handlers may still hold the callback until their channel is gone.
        QTest::qWait(50);
        delete m_reports;
        m_reports = nullptr;
    }

    // Each row gives the pieces in order of arrival and what the parser must hold after the last
    // one. A status is a digit and three zero bytes; with resume set, an offset may follow before
    // the text. In "status in pieces", 1 + 2 + 2 bytes make the four of the status and leave "x"
    // as text.
    void replyInAnySplit_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("complete");
        QTest::newRow("fresh, one piece") << false << QList<QByteArray> { status('0', "ok") } << 0 << qint64(0)
                                          << QByteArray("ok") << true;
        QTest::newRow("status in pieces") << false << QList<QByteArray> { "1", QByteArray(2, '\0'), QByteArray("\0x", 2) } << 1
                                          << qint64(0) << QByteArray("x") << true;
        // Fewer than four bytes leave the status at -1 and the reply incomplete.
        QTest::newRow("status incomplete") << false << QList<QByteArray> { "0\0\0" } << -1 << qint64(0)
                                           << QByteArray() << false;
        QTest::newRow("not a digit reads 0") << false << QList<QByteArray> { status('A') } << 0 << qint64(0)
                                             << QByteArray() << true;
        // The offset is cut after its fifth byte and the text comes in two pieces, so both must be
        // carried over from one feed to the next.
        QTest::newRow("resume, offset later")
            << true << QList<QByteArray> { status('0'), offset(70000).left(5), offset(70000).mid(5) + "t", "u" } << 0
            << qint64(70000) << QByteArray("tu") << true;
        // Three bytes are too few for an offset. They must not be given out as text while the rest
        // is awaited.
        QTest::newRow("resume, offset pending") << true << QList<QByteArray> { status('0', "abc") } << 0 << qint64(0)
                                                << QByteArray() << false;
        // Only the first offset is taken as one; a second of the same form is plain text.
        QTest::newRow("resume, text that looks like an offset")
            << true << QList<QByteArray> { status('0', offset(5)), offset(9) } << 0 << qint64(5) << offset(9) << true;
        // Status 2 ends the exchange, so a resumed reply is complete without waiting for an
        // offset.
        QTest::newRow("resume, no offset needed") << true << QList<QByteArray> { status('2') } << 2 << qint64(0)
                                                  << QByteArray() << true;
    }

    void replyInAnySplit()
    {
        QFETCH(bool, resume);
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, status);
        QFETCH(qint64, offset);
        QFETCH(QByteArray, text);
        QFETCH(bool, complete);
        UploadReply reply(resume);
        for (const QByteArray &piece : pieces)
            reply.feed(piece);
        QCOMPARE(reply.status(), status);
        QCOMPARE(reply.offset(), offset);
        QCOMPARE(reply.text(), text);
        QCOMPARE(reply.isComplete(), complete);
    }

    // Three full blocks and 100 bytes make 12388, so the progress runs 4096, 8192, 12288, 12388.
    // The agent closes once it has the whole file, and the closing report then carries the text of
    // its reply.
    void sendsWholeFileInBlocksWithItsDescription()
    {
        const QByteArray bytes = randomBytes(3 * 4096 + 100);
        const QString path = m_folder->writeFile(QStringLiteral("a.tar.gz"), bytes);
        FakePhoneAgent::Script script;
        script.payloadWithReply = status('0', "stored");
        script.closeAfterReceived = bytes.size();
        m_agent->setScript(script);

        upload(path, 0, 0, 7);
        QTRY_COMPARE_WITH_TIMEOUT(m_reports->outcomes(), QStringList { "stored/0/0" }, TestWaits::reply);
        QCOMPARE(m_reports->progress(), (QList<qint64> { 4096, 8192, 12288, 12388 }));
        // The file is hashed before anything is sent, and the first report already covers its full
        // size.
        QCOMPARE(m_reports->snapshot().first().text, QByteArray("hashing"));
        QCOMPARE(m_reports->snapshot().first().done, qint64(bytes.size()));

        const FakePhoneAgent::Session s = m_agent->session(0);
        QCOMPARE(s.received, bytes);
        // The checks below fix the packet's layout: kind at 20, mode at 24, name at 32, suffix at
        // 288, size at 544 and the MD5 in hex at 552. Name and suffix are read up to a zero byte,
        // so each field needs its terminator. The name is split at the first dot: "a.tar.gz" gives
        // "a" and ".tar.gz".
        QCOMPARE(s.initPacket.size(), ChannelProtocol::UploadPacketSize);
        QCOMPARE(s.kind, quint32(UploadFileSocket));
        QCOMPARE(qFromLittleEndian<quint32>(s.initPacket.constData() + 20), 7u);
        QCOMPARE(qFromLittleEndian<qint64>(s.initPacket.constData() + 24), qint64(0));
        QCOMPARE(QByteArray(s.initPacket.constData() + 32), QByteArray("a"));
        QCOMPARE(QByteArray(s.initPacket.constData() + 288), QByteArray(".tar.gz"));
        QCOMPARE(qFromLittleEndian<qint64>(s.initPacket.constData() + 544), qint64(bytes.size()));
        QCOMPARE(s.initPacket.mid(552, 32), QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }

    // With no block to send there is no progress report, and the phone's reply text still becomes
    // the outcome.
    void emptyFileSendsNothingAndFinishesOnClose()
    {
        const QString path = m_folder->writeFile(QStringLiteral("empty"), QByteArray());
        FakePhoneAgent::Script script;
        script.payloadWithReply = status('0', "ok");
        script.closeAfterReceived = 0;
        m_agent->setScript(script);

        upload(path, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_reports->outcomes(), QStringList { "ok/0/0" }, TestWaits::reply);
        QVERIFY(m_reports->progress().isEmpty());
        const FakePhoneAgent::Session s = m_agent->session(0);
        // The digest field is filled even for a file without bytes, and a name without a dot
        // leaves the suffix empty.
        QCOMPARE(s.initPacket.mid(552, 32), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
        QCOMPARE(QByteArray(s.initPacket.constData() + 288), QByteArray());
    }

    // The phone names the offset from which it wants the file. Whatever it names, the upload must
    // end well, so each row expects the same outcome.
    void resumesFromTheOffset_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<QList<int>>("split");
        QTest::addColumn<QStringList>("outcomes");
        // Must equal the size of the file written by the test function, or "at the end" would no
        // longer be the end.
        const qint64 size = 10000;
        QTest::newRow("inside") << qint64(5000) << QList<int>() << QStringList { "done/0/0" };
        // Cuts the reply behind the status and again three bytes later, inside the offset.
        QTest::newRow("offset after the status") << qint64(5000) << QList<int> { 20 + 4, 3 }
                                                 << QStringList { "done/0/0" };
        QTest::newRow("at the end") << size << QList<int>() << QStringList { "done/0/0" };
        // Kept within the file: nothing is left to send.
        QTest::newRow("beyond the end") << size + 10 << QList<int>() << QStringList { "done/0/0" };
        QTest::newRow("negative") << qint64(-7) << QList<int>() << QStringList { "done/0/0" };
    }

    void resumesFromTheOffset()
    {
        QFETCH(qint64, from);
        QFETCH(QList<int>, split);
        QFETCH(QStringList, outcomes);
        const QByteArray bytes = randomBytes(10000);
        const QString path = m_folder->writeFile(QStringLiteral("movie.mp4"), bytes);
        // The test's own idea of the start: -7 becomes 0 and the whole file is due, 10010 becomes
        // 10000 and nothing is.
        const qint64 start = qBound<qint64>(0, from, bytes.size());
        FakePhoneAgent::Script script;
        script.payloadWithReply = status('0', offset(from) + "done");
        script.replySplit = split;
        script.closeAfterReceived = bytes.size() - start;
        // With nothing left to send, no received byte can trigger the close, so it is tied to the
        // reply instead.
        if (start >= bytes.size())
            script.closeAfterReply = FakePhoneAgent::Script::Polite;
        m_agent->setScript(script);

        upload(path, 3);
        QTRY_COMPARE_WITH_TIMEOUT(m_reports->outcomes(), outcomes, TestWaits::reply);
        QVERIFY(runsDone());
        QCOMPARE(m_agent->session(0).received, bytes.mid(int(start)));
        QCOMPARE(qFromLittleEndian<qint64>(m_agent->session(0).initPacket.constData() + 24), qint64(3));
        // Progress counts from the start of the file, not from the offset: a resume at 5000 first
        // reports 9096.
        if (start < bytes.size())
            QCOMPARE(m_reports->progress().first(), qMin<qint64>(start + 4096, bytes.size()));
        QCOMPARE(m_agent->sessionCount(), 1);
        // A finished run must leave no cancel mark behind, or the next upload of this path would
        // be stopped by it.
        QVERIFY(!UploadFileService::getInstance()->isCancelled(path));
    }

    // The init word decides first: -1 reports "query" and 1 reports -2, both without a payload.
    // With 0 the status digit decides: 2 is too large, 1 means that the phone has the file, and
    // its text is passed on.
    void answersWithoutSending_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint32>("initWord");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("phoneCloses");
        QTest::addColumn<QStringList>("outcomes");
        QTest::newRow("busy") << 0 << qint32(-1) << QByteArray() << false << QStringList { "query/0/0" };
        QTest::newRow("refused") << 0 << qint32(1) << QByteArray() << false << QStringList { "/-2/-2" };
        QTest::newRow("too large") << 0 << qint32(0) << status('2') << false << QStringList { "large/0/0" };
        QTest::newRow("too large, resume") << 3 << qint32(0) << status('2') << false << QStringList { "large/0/0" };
        QTest::newRow("complete, closed") << 0 << qint32(0) << status('1', "have it") << true
                                          << QStringList { "have it/0/0" };
        QTest::newRow("complete, left open") << 0 << qint32(0) << status('1', "have it") << false
                                             << QStringList { "have it/0/0" };
        // For an unknown status the close makes the difference: a phone that hangs up counts as a
        // break, one that stays connected has its text reported once the completion wait is over.
        QTest::newRow("other, closed") << 0 << qint32(0) << status('5', "no") << true << QStringList { "break/0/0" };
        QTest::newRow("other, left open") << 0 << qint32(0) << status('5', "no") << false
                                          << QStringList { "no/0/0" };
    }

    void answersWithoutSending()
    {
        QFETCH(int, mode);
        QFETCH(qint32, initWord);
        QFETCH(QByteArray, reply);
        QFETCH(bool, phoneCloses);
        QFETCH(QStringList, outcomes);
        const QByteArray bytes = randomBytes(5000);
        const QString path = m_folder->writeFile(QStringLiteral("file.bin"), bytes);
        FakePhoneAgent::Script script;
        script.statusWord = initWord;
        script.payloadWithReply = reply;
        if (phoneCloses)
            script.closeAfterReply = FakePhoneAgent::Script::Polite;
        m_agent->setScript(script);
        // A close ends the completion wait early, so only then may the wait be
        // long: a short one could run out before a loaded machine sees the close.
        TimerManager::getInstance()->setTickInterval(phoneCloses ? 2000 : 20);
        QTest::qWait(10);

        upload(path, mode);
        // The completion waits count on this thread's timer ticks.
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->sessionCount() == 1 && m_agent->session(0).ended, TestWaits::reply);
        QVERIFY(runsDone());
        QTRY_COMPARE(m_reports->outcomes(), outcomes);
        // In none of these cases may a byte of the file leave, whatever the outcome.
        QVERIFY(m_agent->session(0).received.isEmpty());
        TimerManager::getInstance()->setTickInterval(20);
    }

    // The phone refuses a file over the free room and hangs up at once: the
    // hang-up may be seen before the answer is polled, and must not pass for
    // a broken upload.
    void tooLargeThenHangUpIsTooLarge_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("fresh") << 0;
        QTest::newRow("resume") << 3;
    }

    // The agent stalls, so that the test itself can send the init word, the answer and the close
    // at chosen moments. The long poll interval leaves the hang-up time to arrive before the next
    // look at the answer.
    void tooLargeThenHangUpIsTooLarge()
    {
        QFETCH(int, mode);
        const QString path = m_folder->writeFile(QStringLiteral("file.bin"), randomBytes(5000));
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        const int poll = 300;
        UploadFileServiceRunnable::setPollInterval(poll);
        // A failed check returns from the function at once, so the interval is restored by a guard
        // and not by a last line.
        const auto restore = qScopeGuard([] { UploadFileServiceRunnable::setPollInterval(5); });

        upload(path, mode);
        QVERIFY(m_agent->waitForInitPacket(0, 20000));
        m_agent->replyStatus(0, 0);
        // Past the exchange's next look at the init word, so the answer
        // lands while it already reads.
        QTest::qWait(2 * poll);
        m_agent->sendPayload(0, status('2'));
        m_agent->closeSession(0, false);
        QVERIFY(runsDone());
        // Compared without a further wait: the closing report has to be in place when the run
        // ends.
        QCOMPARE(m_reports->outcomes(), QStringList { "large/0/0" });
        QVERIFY(m_agent->session(0).received.isEmpty());
    }

    // A failed connection gives -1 in both numbers, which keeps it apart from the -2 of an init
    // word that refuses.
    void noConnectionIsReported()
    {
        const QString path = m_folder->writeFile(QStringLiteral("file.bin"), randomBytes(100));
        upload(path, 0, FakePhoneAgent::refusingPort());
        QTRY_COMPARE_WITH_TIMEOUT(m_reports->outcomes(), QStringList { "/-1/-1" }, TestWaits::reply);
    }

    // The phone hangs up while the run still waits for the init word. A fresh upload reports one
    // break and does not connect again, unlike a resumed one.
    void closeBeforeTheInitReply()
    {
        const QString path = m_folder->writeFile(QStringLiteral("file.bin"), randomBytes(100));
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);

        upload(path, 0);
        QVERIFY(m_agent->waitForInitPacket(0, TestWaits::channelLinked));
        m_agent->closeSession(0, true);
        // One closing report per run.
        QVERIFY(runsDone());
        QCOMPARE(m_reports->outcomes(), QStringList { "break/0/0" });
        QCOMPARE(m_agent->sessionCount(), 1);
        QVERIFY(!UploadFileService::getInstance()->isCancelled(path));
    }

    // A resumed upload closed without an answer connects again in mode 0 and sends the whole file.
    // The failed first attempt leaves no report of its own.
    void resumeRefusedSilentlyFallsBackToFreshUpload()
    {
        const QByteArray bytes = randomBytes(9000);
        const QString path = m_folder->writeFile(QStringLiteral("file.bin"), bytes);
        FakePhoneAgent::Script stall;
        stall.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(stall);

        upload(path, 3);
        QVERIFY(m_agent->waitForInitPacket(0, TestWaits::channelLinked));
        FakePhoneAgent::Script fresh;
        fresh.payloadWithReply = status('0', "fresh");
        fresh.closeAfterReceived = bytes.size();
        // Set before the close, because the second connection may follow it at once and must find
        // this script.
        m_agent->setScript(fresh);
        m_agent->closeSession(0, true);

        QTRY_COMPARE_WITH_TIMEOUT(m_reports->outcomes(), QStringList { "fresh/0/0" }, TestWaits::reply);
        QCOMPARE(m_agent->sessionCount(), 2);
        QCOMPARE(qFromLittleEndian<qint64>(m_agent->session(1).initPacket.constData() + 24), qint64(0));
        QCOMPARE(m_agent->session(1).received, bytes);
        // The first block ends at 4096, so the second attempt starts from the beginning.
        QCOMPARE(m_reports->progress().first(), qint64(4096));
    }

    // The agent closes after two blocks of a file of 1 MiB. Both the lost connection and the
    // interrupted sender could report the end, but only one break may come out.
    void phoneClosingMidFileIsOneBreak()
    {
        const QByteArray bytes = randomBytes(1 << 20);
        const QString path = m_folder->writeFile(QStringLiteral("big.bin"), bytes);
        FakePhoneAgent::Script script;
        script.payloadWithReply = status('0', "partial");
        script.closeAfterReceived = 8192;
        m_agent->setScript(script);
        // Socket buffers would swallow the whole file before the close is
        // seen: the sender waits at the block the agent closes on.
        FakePhoneAgent *agent = m_agent.get();
        Reports *reports = m_reports;
        // Reports with a text are let through; only the progress report at 8192 holds the sender.
        // The lambda works on copied pointers and not on the members of the test object.
        m_reports->onReport = [agent, reports](const Report &r) {
            if (!r.text.isEmpty() || r.done != 8192)
                return;
            agent->waitForEnded(0, TestWaits::reply);
            // Puts a limit on the wait, so a break that never comes fails the test instead of
            // hanging it.
            QDeadlineTimer deadline(TestWaits::reply);
            while (!reports->outcomes().contains(QStringLiteral("break/0/0")) && !deadline.hasExpired())
                QThread::msleep(5);
        };

        upload(path, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_reports->outcomes(), QStringList { "break/0/0" }, TestWaits::reply);
        QVERIFY(runsDone());
        // Checked again after the run has ended, since the released sender might have added a
        // second closing report.
        QCOMPARE(m_reports->outcomes(), QStringList { "break/0/0" });
        // The break's entry does not cancel the next upload of the file.
        QVERIFY(!UploadFileService::getInstance()->isCancelled(path));
    }

    // Where the cancel is noticed depends on the size: 100 bytes enter the hashing loop, which
    // stops before any connection is made. An empty file has nothing to hash, so the agent already
    // has a session when the sending loop finds the mark.
    void cancelBeforeTheStart_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("sessions");
        QTest::newRow("found while hashing") << 100 << 0;
        QTest::newRow("empty file: found by the sending loop") << 0 << 1;
    }

    void cancelBeforeTheStart()
    {
        QFETCH(int, size);
        QFETCH(int, sessions);
        const QString path = m_folder->writeFile(QStringLiteral("file.bin"), randomBytes(size));
        FakePhoneAgent::Script script;
        script.payloadWithReply = status('0', "ok");
        m_agent->setScript(script);
        UploadFileService::getInstance()->cancelUpload(path);
        // The second call checks that a repeated cancel leaves no extra mark: one run must clear
        // it all, as the last line of the test expects.
        UploadFileService::getInstance()->cancelUpload(path);

        upload(path, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_reports->outcomes(), QStringList { "/0/0" }, TestWaits::reply);
        QVERIFY(runsDone());
        QCOMPARE(m_agent->sessionCount(), sessions);
        QVERIFY(!UploadFileService::getInstance()->isCancelled(path));
    }

    // A cancel in the middle must give an empty text, although the phone had already answered
    // "stored".
    void cancelMidFileIsNoSuccess()
    {
        const QByteArray bytes = randomBytes(1 << 20);
        const QString path = m_folder->writeFile(QStringLiteral("big.bin"), bytes);
        FakePhoneAgent::Script script;
        script.payloadWithReply = status('0', "stored");
        script.closeAfterReceived = bytes.size();
        m_agent->setScript(script);
        // Cancels from within the report of the 16th block (16 * 4096 = 65536), so the mark is
        // there before the next block is due and the last progress is exact.
        m_reports->onReport = [path](const Report &r) {
            if (r.text.isEmpty() && r.done == 64 * 1024)
                UploadFileService::getInstance()->cancelUpload(path);
        };

        upload(path, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_reports->outcomes(), QStringList { "/0/0" }, TestWaits::reply);
        QVERIFY(runsDone());
        QCOMPARE(m_reports->progress().last(), qint64(64 * 1024));
        // The session has to be over before its bytes are counted, as some may still be on their
        // way.
        QVERIFY(m_agent->waitForEnded(0, TestWaits::reply));
        QCOMPARE(m_agent->session(0).received, bytes.left(64 * 1024));
        QCOMPARE(m_reports->outcomes(), QStringList { "/0/0" });
    }
};

// Runs the tests under a QCoreApplication, whose event loop the timer ticks need; no display is
// required.
QTEST_GUILESS_MAIN(UploadFileServiceTest)
#include "tst_uploadfileservice.moc"
