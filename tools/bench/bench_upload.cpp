// Uploads a file (256 MiB by default) through the console's upload service to
// the simulated phone agent over loopback, and prints its rate next to the
// single-core rate of the channel cipher and of the file digest measured in
// the same run. Usage: bench_upload [MiB]
#include "agent/PhoneAgentServer.h"
#include "agent/UploadFileChannel.h"

#include "channels/ChannelProtocol.h"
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

#include <atomic>
#include <cstdio>

namespace {
constexpr qint64 MiB = 1024 * 1024;

double rate(qint64 bytes, qint64 nsecs)
{
    return nsecs > 0 ? double(bytes) / double(MiB) / (double(nsecs) / 1e9) : 0;
}

QByteArray pattern(int size)
{
    QByteArray block(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        block[i] = char(x);
    }
    return block;
}

double cipherRate(qint64 total, const QByteArray &block)
{
    Encryptor cipher(ChannelProtocol::CipherMethod, "bench-token");
    QElapsedTimer clock;
    clock.start();
    qint64 sink = 0;
    for (qint64 done = 0; done < total; done += block.size())
        sink += cipher.encrypt(block).size();
    return rate(sink, clock.nsecsElapsed());
}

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
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 total = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 256) * MiB;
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
    UserManager::getInstance()->accesstoken = QStringLiteral("bench-token");
    PhoneAgentServer agent;
    agent.setPasswords({ "bench-token" });
    agent.setPhones({ uuid });
    const quint16 port = agent.listen(0);
    if (port == 0)
        return 1;

    QElapsedTimer clock;
    std::atomic<qint64> sendStart { -1 };
    std::atomic<qint64> end { -1 };
    QByteArray outcome;
    clock.start();
    UploadFileService::getInstance()->uploadFile(
        uuid, QStringLiteral("127.0.0.1"), port, path, 0,
        [&](QString, QByteArray text, qint64 done, qint64 size) {
            if (text.isEmpty() && size > 0) {
                if (sendStart < 0)
                    sendStart = clock.nsecsElapsed();
                return;
            }
            if (text == "hashing")
                return;
            end = clock.nsecsElapsed();
            outcome = text.isEmpty() ? QByteArray::number(done) : text;
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        0);
    app.exec();

    const qint64 stored = QFileInfo(UploadFileChannel::storedPath(uuid, QStringLiteral("upload.bin"))).size();
    const double whole = rate(total, end);
    const double sending = rate(total, end - sendStart);
    const double cipher = cipherRate(total, block);
    const double digest = digestRate(total, block);
    std::printf("upload of %lld MiB: outcome \"%s\", stored %lld bytes\n", total / MiB, outcome.constData(),
                stored);
    std::printf("%-34s %9.1f MB/s\n", "aes-128-cfb, one core", cipher);
    std::printf("%-34s %9.1f MB/s\n", "MD5, one core", digest);
    std::printf("%-34s %9.1f MB/s  (%.0f %% of the cipher)\n", "upload, digest included", whole,
                100 * whole / cipher);
    std::printf("%-34s %9.1f MB/s  (%.0f %% of the cipher)\n", "upload, sending phase", sending,
                100 * sending / cipher);
    return stored == total ? 0 : 2;
}
