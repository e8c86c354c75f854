// Uploads a file (256 MiB by default) through the console's upload service over
// loopback, once to a lean receiver that only counts the bytes (the upload
// path alone) and once to the simulated phone agent (which stores the file),
// and prints the rates next to the single-core rate of the channel cipher and
// of the file digest measured in the same run; then the pool runnable and the
// console's upload queue take turns for a few rounds (medians, so a load that
// comes and goes on the machine hits both roads alike).
// Usage: bench_upload [MiB (256)] [rounds (3)]
#include "agent/PhoneAgentServer.h"
#include "agent/UploadFileChannel.h"

#include "BenchFigures.h"

#include "channels/AgentChannelReader.h"
#include "channels/ChannelProtocol.h"
#include "cloud_files/UploadFileManager.h"
#include "cloud_files/UploadProgressRelay.h"
#include "phone_channels/UploadFileService.h"
#include "phone_channels/UploadFileServiceRunnable.h"
#include "phone_model/UserManager.h"
#include "util/Encryptor.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using BenchFigures::cipherRate;
using BenchFigures::MiB;
using BenchFigures::pattern;
using BenchFigures::rate;

namespace {
// Hashes the same block again and again until total bytes are done, so neither the disk nor a
// large buffer affects the rate. 256 MiB with a block of 1 MiB makes 256 calls. The closing
// result() is timed as well, since it finishes the digest.
double digestRate(qint64 total, const QByteArray &block)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    QElapsedTimer clock;
    clock.start();
    for (qint64 done = 0; done < total; done += block.size())
        md5.addData(block);
    md5.result();
    return rate(total, clock.nsecsElapsed());
}
// Accepts one upload channel, asks for the whole file and counts it.
class LeanReceiver
{
public:
    // The address is zeroed, so the port is 0 and the system picks a free one, which getsockname
    // reads back. The socket listens before the thread starts, so a client that connects before
    // accept runs waits in the queue. If a step fails, port stays 0 and no thread is started.
    LeanReceiver(const QByteArray &password, qint64 expected)
    {
        m_server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_server, 1) != 0
            || ::getsockname(m_server, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        m_thread = std::thread([this, password, expected] { serve(password, expected); });
    }
    ~LeanReceiver()
    {
        // Waits for serve to return, so the receiver must have had its one connection before it
        // goes out of scope.
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_server);
    }
    quint16 port = 0;
    std::atomic<qint64> received { 0 };

private:
    // Runs on the receiver's own thread: reads the channel's opening until the reader needs no
    // more, answers, then counts bytes as they arrive without decoding or keeping them, so that
    // the receiver costs the sender as little as possible.
    void serve(const QByteArray &password, qint64 expected)
    {
        const int peer = ::accept(m_server, nullptr, nullptr);
        if (peer < 0)
            return;
        AgentChannelReader reader({ password });
        std::vector<char> buffer(256 * 1024);
        ssize_t got = 0;
        while (reader.state() == AgentChannelReader::NeedMore
               && (got = ::recv(peer, buffer.data(), buffer.size(), 0)) > 0)
            reader.feed(QByteArray(buffer.data(), int(got)));
        // The length is given because the literal holds zero bytes; without it the array would end
        // after the first character.
        const QByteArray answer = reader.statusReply(ChannelProtocol::StatusAccepted) + QByteArray("0\0\0\0", 4);
        ::send(peer, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        // The last read of the opening may already have brought file bytes along. They start the
        // count: if 1000 came early, the loop below begins at 1000.
        qint64 count = reader.takePayload().size();
        // The count is tested before recv, because once everything is in, another recv would block
        // while the sender waits for the reply. A closed or failed connection ends the loop with a
        // smaller count.
        while (count < expected && (got = ::recv(peer, buffer.data(), buffer.size(), 0)) > 0)
            count += got;
        // Stored before the reply goes out, so whoever acts on the reply already reads the final
        // count.
        received = count;
        ::send(peer, "stored", 6, MSG_NOSIGNAL);
        ::close(peer);
    }

    int m_server = -1;
    std::thread m_thread;
};

// Rates of one upload: whole runs from the call to the end report, sending from the first progress
// report to the end report. The outcome is the final number or text that the upload reported.
struct Run
{
    double whole = 0;
    double sending = 0;
    QByteArray outcome;
};

// One upload through the service; the application's loop runs until its end.
Run upload(QCoreApplication &app, const QString &uuid, quint16 port, const QString &path, qint64 total)
{
    // The callback may run on another thread than the application's, so both times are atomic, and
    // the outcome is written before the quit is posted and read only after the loop has ended.
    QElapsedTimer clock;
    std::atomic<qint64> sendStart { -1 };
    std::atomic<qint64> end { -1 };
    Run run;
    clock.start();
    UploadFileService::getInstance()->uploadFile(
        uuid, QStringLiteral("127.0.0.1"), port, path, 0,
        [&](QString, QByteArray text, qint64 done, qint64 size) {
            // An empty text with a size above 0 is progress, and the first such report marks the
            // start of sending. "hashing" is passed over. Everything else ends the upload: an
            // empty text with size 0 and done 7 gives the outcome "7", any other text is itself
            // the outcome.
            if (text.isEmpty() && size > 0) {
                if (sendStart < 0)
                    sendStart = clock.nsecsElapsed();
                return;
            }
            if (text == "hashing")
                return;
            end = clock.nsecsElapsed();
            run.outcome = text.isEmpty() ? QByteArray::number(done) : text;
            // Queued, so that it also works when the upload ends before exec() has started: a
            // direct quit would have no loop to stop, while the posted one waits for it.
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        0);
    app.exec();
    run.whole = rate(total, end);
    // Without any progress report sendStart is still -1, and the sending rate then comes out
    // practically equal to the whole rate.
    run.sending = rate(total, end - sendStart);
    return run;
}

// The same upload through the console's queue, reporting to the cloud file
// page's relay, whose signals the loop takes as the page would.
Run queued(QCoreApplication &app, const QString &uuid, quint16 port, const QString &path, qint64 total)
{
    // Plain variables are enough here: with app as the context object, both lambdas run on the
    // application's thread even if the relay emits from another one.
    QElapsedTimer clock;
    qint64 sendStart = -1;
    qint64 end = -1;
    Run run;
    // Connected before the task is added, so that no early signal is missed.
    UploadProgressRelay relay(nullptr);
    QObject::connect(&relay, &UploadProgressRelay::progress, &app, [&](QString, qint64, qint64) {
        if (sendStart < 0)
            sendStart = clock.nsecsElapsed();
    });
    QObject::connect(&relay, &UploadProgressRelay::finished, &app, [&](QString, QByteArray result) {
        end = clock.nsecsElapsed();
        run.outcome = result;
        app.quit();
    });
    clock.start();
    UploadFileManager::getInstance()->addUploadTask(uuid, QStringLiteral("127.0.0.1"), port, path, 0,
                                                    relay.callback(), 0);
    app.exec();
    run.whole = rate(total, end);
    run.sending = rate(total, end - sendStart);
    return run;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A whole number of MiB, so the 1 MiB blocks fill the file exactly and the byte counts can be
    // compared for equality at the end.
    const qint64 total = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 256) * MiB;
    const int rounds = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 3;
    const QByteArray block = pattern(int(MiB));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("upload.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (qint64 done = 0; done < total; done += block.size())
            file.write(block);
    }

    const QString uuid = QStringLiteral("VM000001");
    // The sender's token has to match the password given to each receiver and to the agent below.
    UserManager::getInstance()->accesstoken = QStringLiteral("bench-token");
    Run lean;
    qint64 counted = 0;
    {
        LeanReceiver receiver("bench-token", total);
        lean = upload(app, uuid, receiver.port, path, total);
        // Read inside the block, since the receiver is gone after it.
        counted = receiver.received;
    }

    PhoneAgentServer agent;
    agent.setPasswords({ "bench-token" });
    agent.setPhones({ uuid });
    const quint16 port = agent.listen(0);
    if (port == 0)
        return 1;
    const Run simulated = upload(app, uuid, port, path, total);
    std::vector<double> runnableRates;
    std::vector<double> queueRates;
    std::vector<double> runnableSending;
    std::vector<double> queueSending;
    QByteArray queueOutcome;
    // Each run gets a fresh receiver, because one serves a single connection. The two uploads
    // above stay out of the medians.
    for (int round = 0; round < rounds; ++round) {
        {
            LeanReceiver receiver("bench-token", total);
            const Run runnable = upload(app, uuid, receiver.port, path, total);
            runnableRates.push_back(runnable.whole);
            runnableSending.push_back(runnable.sending);
        }
        {
            LeanReceiver receiver("bench-token", total);
            const Run queue = queued(app, uuid, receiver.port, path, total);
            queueRates.push_back(queue.whole);
            queueSending.push_back(queue.sending);
            queueOutcome = queue.outcome;
        }
        std::printf("round %d: pool runnable %.1f MB/s (sending %.1f), queue %.1f MB/s (sending %.1f)\n", round + 1,
                    runnableRates.back(), runnableSending.back(), queueRates.back(), queueSending.back());
    }
    const double runnableRate = BenchFigures::median(runnableRates);
    const double queueRate = BenchFigures::median(queueRates);
    // Only the simulated agent's upload writes this file; the rounds went to lean receivers. A
    // missing file gives size 0 and so fails the final check.
    const qint64 stored = QFileInfo(UploadFileChannel::storedPath(uuid, QStringLiteral("upload.bin"))).size();

    const double cipher = cipherRate(total, block);
    const double digest = digestRate(total, block);
    std::printf("upload of %lld MiB: lean receiver \"%s\", %lld bytes; simulated agent \"%s\", %lld bytes stored\n",
                total / MiB, lean.outcome.constData(), counted, simulated.outcome.constData(), stored);
    std::printf("%-40s %9.1f MB/s\n", "aes-128-cfb, one core", cipher);
    std::printf("%-40s %9.1f MB/s\n", "MD5, one core", digest);
    // Shows a rate beside the cipher's own: 600 MB/s with a cipher at 1200 MB/s prints 50 %.
    const auto line = [cipher](const char *what, double value) {
        std::printf("%-40s %9.1f MB/s  (%.0f %% of the cipher)\n", what, value, 100 * value / cipher);
    };
    line("lean receiver: upload, digest included", lean.whole);
    line("lean receiver: sending phase", lean.sending);
    line("simulated agent: upload, digest included", simulated.whole);
    line("simulated agent: sending phase", simulated.sending);
    line("lean receiver, pool runnable (median)", runnableRate);
    line("lean receiver, queue and page relay (median)", queueRate);
    std::printf("queue road at %.0f %% of the runnable road over %d rounds (target at least 90 %%), outcome \"%s\"\n",
                100 * queueRate / runnableRate, rounds, queueOutcome.constData());
    // Only the first lean upload and the stored file decide the exit code; a missed rate target
    // does not change it. 2 means a wrong byte count, 1 a failed setup.
    return counted == total && stored == total ? 0 : 2;
}
