/*
 * Checks, byte by byte and at fixed offsets, the packets that channels are opened with. A packet
 * can be made in two ways: createSocket gives a channel that holds its own, wrapped here in
 * Channel, and allocInitParam gives a bare one, wrapped in ParamPtr. Both start with a 24-byte
 * header, followed by a body that depends on the kind. The data-driven tests cover sizes, refused
 * kinds and short lists; the others read single body fields and pin down where the two ways agree
 * and where they differ.
 */
#include "channels/AbstractSocketItem.h"
#include "channels/ChannelProtocol.h"
#include "channels/SocketFactory.h"
#include "channels/SocketInitParam.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"

#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Packets from allocInitParam have to go back through freeInitParam, so unique_ptr gets this
// deleter in place of plain delete. It isn't called for a null pointer, so a refused packet needs
// no special case.
struct ParamDeleter
{
    void operator()(SocketInitParam *p) const { freeInitParam(p); }
};
using ParamPtr = std::unique_ptr<SocketInitParam, ParamDeleter>;

// Takes the kind as a plain int so that tests can pass values that name no kind, such as 16 or -1.
// A refused request gives a null ParamPtr.
ParamPtr alloc(const QString &id, int kind, const QVariant &extra = QVariant())
{
    return ParamPtr(allocInitParam(id, SocketType(kind), extra));
}

// Copies raw bytes, zeros included; the offset counts from the start of the packet, not of the
// body. The range isn't checked here, so offset plus width must stay within length().
QByteArray field(const SocketInitParam *p, int offset, int width)
{
    return QByteArray(p->data() + offset, width);
}

// Expected content of a fixed-width field. Width counts bytes, not characters, and the text must
// not be longer: the nine bytes of /sdcard/x get 247 zeros in a 256-byte field.
QByteArray zeroPadded(const QByteArray &text, int width)
{
    return text + QByteArray(width - text.size(), '\0');
}

// A channel whose packet is inspected; nobody listens on port 1, so it never
// talks to anything.
struct Channel
{
    explicit Channel(int kind, const QVariant &extra = QVariant())
        : item(createSocket(SocketType(kind), QStringLiteral("phone-0123456789"), QStringLiteral("tok"),
                            QStringLiteral("127.0.0.1"), 1, nullptr, extra))
    {
    }
    ~Channel()
    {
        if (item)
            item->exitSocket();
        // Runs pending deleteLater requests at once, so that a channel which deletes itself that
        // way is gone before the next one is made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    AbstractSocketItem *item;
};

} // namespace

class TestSocketInitParam : public QObject
{
    Q_OBJECT
private slots:
    void headerBytesAreExact();
    void everyKind_data();
    void everyKind();
    void invalidKindsMakeNothing_data();
    void invalidKindsMakeNothing();
    void tooShortListsAreRefused_data();
    void tooShortListsAreRefused();
    void uploadSplitsNameIntoBaseAndSuffix_data();
    void uploadSplitsNameIntoBaseAndSuffix();
    void bodiesOfTheOtherKinds();
    void bareWebRtcTakesItsFieldsFromTheList();
    void channelWebRtcFlagsComeFromTheSettings();
    void channelWebRtcFieldsComeFromThePhoneRecord();
    void bareDifferencesFromTheChannelPackets();
    void textsAreCutOnCharacterBoundaries();
    void shortIdsAreZeroFilled();
};

void TestSocketInitParam::headerBytesAreExact()
{
    ParamPtr p = alloc(QStringLiteral("ab12cd34ef"), CommandSocket);
    QVERIFY(p);
    // Little-endian words: four magic bytes, length 0x18 = 24, the first eight characters of the
    // id (ab12cd34, so the trailing ef is dropped), kind 2 and subKind 1. A body, where there is
    // one, starts right after, at offset 24.
    QCOMPARE(p->bytes().toHex(),
             QByteArray("30445652"
                        "18000000"
                        "6162313263643334"
                        "02000000"
                        "01000000"));
}

// Kinds 0 to 18 without 16, which invalidKindsMakeNothing covers. The size is that of the whole
// packet: 24 for a header alone, 28 with one 32-bit number, 32 with two, 288 for 8 bytes of
// numbers and a 256-byte path.
void TestSocketInitParam::everyKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("extra");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("subKind");
    QTest::addColumn<int>("wireKind");
    QTest::addColumn<bool>("encryptAll");

    const QVariant none;
    const QVariant file = QVariantList { QStringLiteral("/nonexistent/x.bin"), 7,
                                         QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"), 2 };
    // A single number, not the five-entry list the bare packet wants: a channel takes the other
    // fields from the settings and the phone record.
    QTest::newRow("0 webrtc") << 0 << QVariant(1) << 100 << 0 << 0 << false;
    QTest::newRow("1 input") << 1 << none << 24 << 0 << 1 << true;
    QTest::newRow("2 command") << 2 << none << 24 << 1 << 2 << true;
    // The second list entry becomes the subKind. The file doesn't exist, yet the packet is still
    // built at full size.
    QTest::newRow("3 upload") << 3 << file << 584 << 7 << 3 << false;
    QTest::newRow("4 download") << 4 << QVariant(QVariantList { QStringLiteral("/sdcard/a"), 4, 9 }) << 288
                                << 4 << 4 << false;
    QTest::newRow("5 camera") << 5 << QVariant(QStringLiteral("ignored")) << 24 << 0 << 5 << false;
    QTest::newRow("6 clipboard") << 6 << none << 24 << 0 << 6 << true;
    QTest::newRow("7 message") << 7 << none << 24 << 0 << 7 << true;
    QTest::newRow("8 config") << 8 << none << 24 << 1 << 8 << true;
    QTest::newRow("9 ping") << 9 << none << 24 << 0 << 9 << false;
    QTest::newRow("10 host command") << 10 << none << 24 << 1 << 10 << true;
    QTest::newRow("11 file manager") << 11 << QVariant(QVariantList { 1, QStringLiteral("/sdcard"), 2 })
                                     << 288 << 1 << 11 << true;
    QTest::newRow("12 adb") << 12 << none << 24 << 0 << 12 << false;
    QTest::newRow("13 preview") << 13 << QVariant(QVariantList { 320, 568 }) << 32 << 0 << 13 << false;
    QTest::newRow("14 query now") << 14 << none << 24 << 1 << 14 << true;
    QTest::newRow("15 sync command") << 15 << QVariant(40) << 28 << 0 << 15 << true;
    QTest::newRow("17 speed test") << 17 << none << 24 << 3 << 17 << false;
    // The one row whose kind in the packet differs from its SocketType: 18 goes out as 265.
    QTest::newRow("18 ping2") << 18 << none << 24 << 0 << 265 << false;
}

void TestSocketInitParam::everyKind()
{
    QFETCH(int, kind);
    QFETCH(QVariant, extra);
    QFETCH(int, size);
    QFETCH(int, subKind);
    QFETCH(int, wireKind);
    QFETCH(bool, encryptAll);

    Channel channel(kind, extra);
    QVERIFY(channel.item);
    QCOMPARE(int(channel.item->socketType()), kind);
    QCOMPARE(channel.item->encryptAll(), encryptAll);
    QCOMPARE(socketNeedEncryptor(SocketType(kind)), encryptAll);

    const SocketInitParam *p = channel.item->initParam();
    QVERIFY(p);
    QCOMPARE(p->magic(), ChannelProtocol::Magic);
    QCOMPARE(int(p->length()), size);
    QCOMPARE(p->phoneId(), QByteArray("phone-01"));
    QCOMPARE(int(p->kind()), wireKind);
    QCOMPARE(int(p->subKind()), subKind);
}

void TestSocketInitParam::invalidKindsMakeNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("16") << 16;
    QTest::newRow("19") << 19;
    QTest::newRow("-1") << -1;
}

void TestSocketInitParam::invalidKindsMakeNothing()
{
    QFETCH(int, kind);
    QVERIFY(!createSocket(SocketType(kind), QStringLiteral("phone-01"), QStringLiteral("t"),
                          QStringLiteral("127.0.0.1"), 1, nullptr, QVariant()));
    // Five entries are as many as the longest list needs (kind 0), so the refusal comes from the
    // kind and not from a short list.
    QVERIFY(!alloc(QStringLiteral("phone-01"), kind, QVariantList { 1, 2, 3, 4, 5 }));
    // Unknown kinds count as enciphered, 16 among them.
    QVERIFY(socketNeedEncryptor(SocketType(kind)));
}

void TestSocketInitParam::tooShortListsAreRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("needed");
    QTest::newRow("0") << 0 << 5;
    QTest::newRow("3") << 3 << 4;
    QTest::newRow("4") << 4 << 3;
    QTest::newRow("11") << 11 << 3;
    QTest::newRow("13") << 13 << 2;
    QTest::newRow("15") << 15 << 1;
}

// Tries one entry fewer than needed, then exactly enough; for kind 15 that is an empty list, then
// one entry. The text 1 serves both as a string and as a number.
void TestSocketInitParam::tooShortListsAreRefused()
{
    QFETCH(int, kind);
    QFETCH(int, needed);
    QVariantList list;
    for (int i = 0; i < needed - 1; ++i)
        list << QVariant(QStringLiteral("1"));
    QVERIFY(!alloc(QStringLiteral("phone-01"), kind, list));
    list << QVariant(QStringLiteral("1"));
    ParamPtr p = alloc(QStringLiteral("phone-01"), kind, list);
    QVERIFY(p);
    QCOMPARE(int(p->kind()), kind);
}

void TestSocketInitParam::uploadSplitsNameIntoBaseAndSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("suffix");
    // The split is at the first dot, and the dot stays with the suffix.
    QTest::newRow("double suffix") << "archive.tar.gz" << QByteArray("archive") << QByteArray(".tar.gz");
    QTest::newRow("no dot") << "README" << QByteArray("README") << QByteArray();
    QTest::newRow("utf-8") << QString::fromUtf8("фото.jpg") << QByteArray("фото") << QByteArray(".jpg");
}

void TestSocketInitParam::uploadSplitsNameIntoBaseAndSuffix()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, suffix);

    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    // The packet's size field is read from the file, so the 1234 bytes must be written out before
    // a packet is made.
    file.close();

    const QVariant extra
        = QVariantList { file.fileName(), 2, QStringLiteral("0123456789abcdef0123456789abcdefEXTRA"), -5 };
    Channel channel(UploadFileSocket, extra);
    ParamPtr bare = alloc(QStringLiteral("phone-0123456789"), UploadFileSocket, extra);
    for (const SocketInitParam *p :
         { channel.item->initParam(), static_cast<const SocketInitParam *>(bare.get()) }) {
        QCOMPARE(int(p->length()), 584);
        QCOMPARE(int(p->subKind()), 2);
        // Upload body: the signed number at 24, base at 32, suffix at 288, file size at 544 and
        // the text at 552, ending at 584. The text field is 32 bytes wide, so EXTRA is cut off.
        QCOMPARE(qint64(p->readU64(24)), qint64(-5));
        QCOMPARE(field(p, 32, 256), zeroPadded(base, 256));
        QCOMPARE(field(p, 288, 256), zeroPadded(suffix, 256));
        QCOMPARE(qint64(p->readU64(544)), qint64(1234));
        QCOMPARE(field(p, 552, 32), QByteArray("0123456789abcdef0123456789abcdef"));
    }
}

void TestSocketInitParam::bodiesOfTheOtherKinds()
{
    {
        Channel c(DownloadFileSocket, QVariantList { QStringLiteral("/sdcard/DCIM/a.png"), 3, -2 });
        const SocketInitParam *p = c.item->initParam();
        QCOMPARE(int(p->subKind()), 3);
        QCOMPARE(p->readU64(24), quint64(qint64(-2)));
        QCOMPARE(field(p, 32, 256), zeroPadded("/sdcard/DCIM/a.png", 256));
    }
    {
        // The list order isn't the packet order: the third entry lands at 24 and the first at 28,
        // ahead of the path. The subKind is 1 and doesn't follow the list.
        Channel c(FileManagerSocket, QVariantList { 5, QStringLiteral("/sdcard/x"), 9 });
        const SocketInitParam *p = c.item->initParam();
        QCOMPARE(int(p->subKind()), 1);
        QCOMPARE(p->readU32(24), 9u);
        QCOMPARE(p->readU32(28), 5u);
        QCOMPARE(field(p, 32, 256), zeroPadded("/sdcard/x", 256));
    }
    {
        Channel c(PreviewSocket, QVariantList { -320, 568 });
        const SocketInitParam *p = c.item->initParam();
        QCOMPARE(qint32(p->readU32(24)), -320);
        QCOMPARE(p->readU32(28), 568u);
    }
    {
        Channel c(SyncCommandSocket, 77);
        QCOMPARE(c.item->initParam()->readU32(24), 77u);
    }
}

void TestSocketInitParam::bareWebRtcTakesItsFieldsFromTheList()
{
    QVERIFY(!alloc(QStringLiteral("phone-01"), WebRtcSocket,
                   QVariantList { QStringLiteral("a"), 1, 2, QStringLiteral("b") }));
    const QByteArray longAddress(40, 'v');
    ParamPtr p = alloc(QStringLiteral("phone-01"), WebRtcSocket,
                       QVariantList { QString::fromLatin1(longAddress), 8443, 17,
                                      QStringLiteral("stun.example"), 0xFFFFFFF1u });
    QVERIFY(p);
    QCOMPARE(int(p->length()), 100);
    // Forty bytes are cut to 32 and fill the field, leaving no terminating zero, so a reader must
    // go by the width.
    QCOMPARE(field(p.get(), 24, 32), longAddress.left(32));
    QCOMPARE(p->readU32(56), 8443u);
    QCOMPARE(p->readU32(60), 17u);
    QCOMPARE(field(p.get(), 64, 32), zeroPadded("stun.example", 32));
    QCOMPARE(p->readU32(96), 0xFFFFFFF1u);
}

void TestSocketInitParam::channelWebRtcFlagsComeFromTheSettings()
{
    TempAppFolder folder;
    {
        Channel defaults(WebRtcSocket, 0);
        // Bit 0 is enableSound, select_res starts at bit 1 and the extra at bit 4. The defaults
        // true and 2 with an extra of 0 give 1 + 4 = 5.
        QCOMPARE(defaults.item->initParam()->readU32(96), 1u | (2u << 1));
    }
    RodeConfig::getInstance()->setRodeConfig(QStringLiteral("preference"), QStringLiteral("enableSound"),
                                             false);
    RodeConfig::getInstance()->setRodeConfig(QStringLiteral("preference"), QStringLiteral("select_res"), 3);
    Channel c(WebRtcSocket, 2);
    // Sound off, resolution 3 and an extra of 2 give 6 + 32 = 38. The settings had to be changed
    // before this channel was made.
    QCOMPARE(c.item->initParam()->readU32(96), (3u << 1) | (2u << 4));
}

void TestSocketInitParam::channelWebRtcFieldsComeFromThePhoneRecord()
{
    TempAppFolder folder;
    FakeSystemPlatform platform;
    // Constructing the record makes it the current one, which is how the channel finds it without
    // being handed it. It is declared before the channel and so outlives it.
    VMInfo info("phone-01", "10.0.0.2", 9000, QStringLiteral("token"), 1.0);
    info.rtcurl = QByteArray(40, 'u'); // the record keeps it whole; the packet field holds 32
    info.stun = "stun.example:3478";
    info.rtcport = 7;
    info.peerId = 4242;

    Channel c(WebRtcSocket, 1);
    const SocketInitParam *p = c.item->initParam();
    QCOMPARE(field(p, 24, 32), QByteArray(32, 'u'));
    QCOMPARE(p->readU32(56), 7u);
    QCOMPARE(p->readU32(60), 4242u);
    QCOMPARE(field(p, 64, 32), zeroPadded("stun.example:3478", 32));
    QCOMPARE(p->readU32(96), 1u | (2u << 1) | (1u << 4));
}

void TestSocketInitParam::bareDifferencesFromTheChannelPackets()
{
    const QString id = QStringLiteral("phone-0123456789");
    // A channel of this kind has subKind 3, as the row for 17 shows; the bare packet leaves it at
    // 0, which is why 17 is missing from the loop below.
    ParamPtr speed = alloc(id, PingSpeedTestSocket);
    QCOMPARE(int(speed->subKind()), 0);

    ParamPtr download
        = alloc(id, DownloadFileSocket,
                QVariantList { QStringLiteral("/a"), 1, QVariant(quint64(0xFFFFFFFF00000001ULL)) });
    QCOMPARE(download->readU64(24), quint64(0xFFFFFFFF00000001ULL));

    ParamPtr sync = alloc(id, SyncCommandSocket, QVariantList { 33 });
    QCOMPARE(sync->readU32(24), 33u);

    // The other kinds are the channel's packet byte for byte.
    for (int kind : { 1, 2, 5, 6, 7, 8, 9, 10, 12, 14, 18 }) {
        Channel c(kind);
        ParamPtr bare = alloc(id, kind);
        QVERIFY2(bare, qPrintable(QString::number(kind)));
        QCOMPARE(bare->bytes(), c.item->initParam()->bytes());
    }
}

void TestSocketInitParam::textsAreCutOnCharacterBoundaries()
{
    // 127 two-byte characters and one more: 256 bytes, one too many.
    const QString path = QString(128, QChar(0x044F));
    ParamPtr p = alloc(QStringLiteral("phone-01"), DownloadFileSocket, QVariantList { path, 0, 0 });
    // The field keeps a zero at its end, so at most 255 bytes are usable. The 128th character
    // would need the last two bytes, so it is dropped whole: 127 * 2 = 254 bytes, then two zeros.
    QCOMPARE(field(p.get(), 32, 256), zeroPadded(path.left(127).toUtf8(), 256));
}

void TestSocketInitParam::shortIdsAreZeroFilled()
{
    ParamPtr p = alloc(QStringLiteral("abc"), PingSocket);
    // The explicit length is needed, as the constructor would otherwise stop at the first zero.
    QCOMPARE(p->phoneId(), QByteArray("abc\0\0\0\0\0", 8));
}

QTEST_GUILESS_MAIN(TestSocketInitParam)
#include "tst_socketinitparam.moc"
