#include "QuobbExchange.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A console on a thread of its own: it reads the request (or, turning it
// away, reads nothing), then writes the reply, and either hangs up or goes on
// writing it until the client leaves.
class ScriptedConsole
{
public:
    ScriptedConsole(const QString &path, QByteArray reply, bool endless, bool readsRequest = true)
        : m_reply(std::move(reply))
        , m_endless(endless)
        , m_readsRequest(readsRequest)
    {
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()) + 1);
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::listen(m_listen, 4) != 0)
            return;
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedConsole()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    bool isListening() const { return m_thread.joinable(); }

private:
    void serve()
    {
        pollfd wanted {m_listen, POLLIN, 0};
        while (!m_stop && ::poll(&wanted, 1, 50) == 0) {
        }
        if (m_stop)
            return;
        const int client = ::accept(m_listen, nullptr, nullptr);
        char request[256];
        if (!m_readsRequest || ::read(client, request, sizeof request) > 0) {
            do {
                for (int at = 0; at < m_reply.size() && !m_stop;) {
                    const ssize_t n = ::send(client, m_reply.constData() + at, size_t(m_reply.size() - at), MSG_NOSIGNAL);
                    if (n <= 0) {
                        m_stop = true;
                        break;
                    }
                    at += int(n);
                }
            } while (m_endless && !m_stop);
        }
        ::close(client);
    }

    QByteArray m_reply;
    bool m_endless;
    bool m_readsRequest;
    int m_listen = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
};

// A reply of a set size in letters; remembers the largest read asked of it.
class RecordingReply : public QIODevice
{
public:
    explicit RecordingReply(qint64 size)
        : m_size(size)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 largestAsk = 0;

    static char letterAt(qint64 at) { return char('a' + at % 26); }

protected:
    qint64 readData(char *data, qint64 maxlen) override
    {
        largestAsk = qMax(largestAsk, maxlen);
        const qint64 n = qMin(maxlen, m_size - m_at);
        for (qint64 i = 0; i < n; ++i)
            data[i] = letterAt(m_at + i);
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    qint64 m_at = 0;
};
} // namespace

class TestQuobbExchange : public QObject
{
    Q_OBJECT
private slots:
    void replyIsCapped_data();
    void replyIsCapped();
    void readsInBoundedPieces_data();
    void readsInBoundedPieces();
    void answerOfAConsoleThatTurnsTheRequestAwayIsRead();
};

void TestQuobbExchange::replyIsCapped_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("endless");
    QTest::addColumn<int>("kind");
    QTest::newRow("at the cap") << QByteArray(4096, 'a') << false << int(QuobbOutcome::Replied);
    QTest::newRow("one byte past it") << QByteArray(4097, 'a') << false << int(QuobbOutcome::TooLarge);
    QTest::newRow("a flood that never ends") << QByteArray(64 * 1024, 'b') << true << int(QuobbOutcome::TooLarge);
}

void TestQuobbExchange::replyIsCapped()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, endless);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("console"));
    ScriptedConsole console(path, reply, endless);
    QVERIFY(console.isListening());
    QElapsedTimer timer;
    timer.start();
    const QuobbOutcome outcome = exchangeWithConsole(path, "GetList", 60000, 4096);
    QTEST(int(outcome.kind), "kind");
    // Given up at the cap, not at the time-out.
    QVERIFY(timer.elapsed() < 30000);
    if (outcome.kind == QuobbOutcome::Replied)
        QCOMPARE(outcome.reply, reply);
    else
        QVERIFY(outcome.reply.size() <= 4096);
}

void TestQuobbExchange::readsInBoundedPieces_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<bool>("withinCap");
    QTest::newRow("short reply, the usual cap") << qint64(1000) << kMaxQuobbReplyBytes << true;
    QTest::newRow("many pieces, the usual cap") << qint64(5 * kQuobbReadPiece + 7) << kMaxQuobbReplyBytes << true;
    QTest::newRow("exactly the cap") << qint64(3 * kQuobbReadPiece) << qint64(3 * kQuobbReadPiece) << true;
    QTest::newRow("past the cap") << qint64(3 * kQuobbReadPiece) << qint64(kQuobbReadPiece + 5) << false;
}

void TestQuobbExchange::readsInBoundedPieces()
{
    QFETCH(qint64, size);
    QFETCH(qint64, cap);
    QFETCH(bool, withinCap);
    RecordingReply device(size);
    QByteArray reply;
    QCOMPARE(appendBounded(&device, &reply, cap), withinCap);
    // Never the whole allowance at once: a 64 MiB cap asked for in one read
    // costs a 64 MiB allocation for every piece that comes.
    QVERIFY2(device.largestAsk <= kQuobbReadPiece, qPrintable(QString::number(device.largestAsk)));
    QCOMPARE(qint64(reply.size()), withinCap ? size : cap + 1);
    for (qint64 at = 0; at < reply.size(); at += 4093)
        QCOMPARE(reply.at(int(at)), RecordingReply::letterAt(at));
}

// A full console answers and closes while the request is still being
// written: the write fails, and the answer is what Quobb reports.
void TestQuobbExchange::answerOfAConsoleThatTurnsTheRequestAwayIsRead()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("console"));
    ScriptedConsole console(path, "ERROR: busy", false, false);
    QVERIFY(console.isListening());
    // Far more than the socket holds: the writing is never done before the close.
    const QuobbOutcome outcome = exchangeWithConsole(path, QByteArray(4 * 1024 * 1024, 'x'), 60000);
    QCOMPARE(int(outcome.kind), int(QuobbOutcome::Replied));
    QCOMPARE(outcome.reply, QByteArray("ERROR: busy"));
}

QTEST_GUILESS_MAIN(TestQuobbExchange)
#include "tst_quobbexchange.moc"
