/*
 * Checks how live preview pictures are paced, sized, cut out of a byte stream and stored on a
 * phone. The pace and size tests are tables over pure functions. The assembler test feeds text
 * pieces directly, while the tile tests push JPEG bytes into a PreviewItem and read the result
 * from the ItemInfo it is bound to. init() loads two phones for each test and cleanup() drops
 * them, so a picture stored by one test is not seen by the next.
 */
#include "preview/PreviewPace.h"

#include "PreviewFixture.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"
#include "bus/MessageCenter.h"
#include "preview/PreviewItem.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleLog.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QBuffer>
#include <QtTest>

#include <memory>

using namespace previewtest;
using PreviewPace::PaceInput;

// Lets PaceInput travel through a QVariant, which QTest's data columns need for a type of our own.
Q_DECLARE_METATYPE(PreviewPace::PaceInput)

namespace {
// JPEG is lossy even at quality 90, so the colour read back can differ slightly; compare with
// looksLike(), not with equality.
QByteArray jpeg(QColor colour, QSize size = QSize(32, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// A picture the decoder still shows but warns about: junk between the image
// data and its end marker.
QByteArray corruptJpeg(QColor colour)
{
    // A JPEG ends with a two-byte end marker, so inserting at size - 2 puts the 200 junk bytes
    // just before it and leaves the marker last.
    QByteArray bytes = jpeg(colour);
    bytes.insert(bytes.size() - 2, QByteArray(200, 'A'));
    return bytes;
}

// Samples only the centre pixel and allows each channel to be up to 19 off. For red (255, 0, 0), a
// decoded (254, 0, 0) passes while blue fails on two channels. A null image never matches.
bool looksLike(const QImage &image, QColor colour)
{
    if (image.isNull())
        return false;
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    return qAbs(centre.red() - colour.red()) < 20 && qAbs(centre.green() - colour.green()) < 20
        && qAbs(centre.blue() - colour.blue()) < 20;
}
} // namespace

class TestLivePreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pace_data();
    void pace();
    void pictureSize_data();
    void pictureSize();
    void assemblerKeepsWhatFollowsTheMarker();
    void tileAssemblesPiecesIntoPictures();
    void corruptPictureKeepsThePreviousOne();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    QList<ItemInfo *> m_phones;
};

void TestLivePreview::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    // Qt sends its warnings, the JPEG decoder's among them, to the handler installed here;
    // cleanupTestCase() restores the default by passing nullptr.
    qInstallMessageHandler(messageHandler);
    gRefreshInterval = 30000;
}

void TestLivePreview::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_phones = loadPhones(2);
}

void TestLivePreview::cleanup()
{
    // The reverse of init(): the phones go while the folder they were loaded under still exists.
    clearPhones();
    m_folder.reset();
}

void TestLivePreview::cleanupTestCase()
{
    qInstallMessageHandler(nullptr);
    SynchronizerManager::release();
    ClientManager::release();
    MessageCenter::release();
}

void TestLivePreview::pace_data()
{
    QTest::addColumn<PaceInput>("in");
    QTest::addColumn<int>("interval");
    PaceInput idle;
    idle.refreshInterval = 20000;
    // Captures idle by value and changes a copy, so each row differs from the idle one only in
    // what its lambda sets.
    const auto with = [idle](std::function<void(PaceInput &)> change) {
        PaceInput p = idle;
        change(p);
        return p;
    };
    QTest::newRow("idle") << idle << 20000;
    QTest::newRow("hovered") << with([](PaceInput &p) { p.hoverRefresh = true; }) << 1000;
    QTest::newRow("restarting") << with([](PaceInput &p) { p.waitState = 0, p.waitCountdown = 10; }) << 1000;
    // A negative countdown keeps the fast rate: at -59 the interval is still 1000 although no wait
    // state is set in this row.
    QTest::newRow("minute after a wait") << with([](PaceInput &p) { p.waitCountdown = -59; }) << 1000;
    // waitState is 0 here as in the restarting row, yet the synchronised rate of 500 is expected,
    // not 1000.
    QTest::newRow("synchronised, selected")
        << with([](PaceInput &p) { p.syncMode = p.leadersRunning = p.selected = true, p.waitState = 0; }) << 500;
    // Being hidden cancels the synchronised rate, and so does a missing leader in the next row;
    // both fall back to the refreshInterval of 20000.
    QTest::newRow("synchronised, hidden")
        << with([](PaceInput &p) { p.syncMode = p.leadersRunning = p.selected = p.hidden = true; }) << 20000;
    QTest::newRow("sync mode, no leader")
        << with([](PaceInput &p) { p.syncMode = p.selected = true; }) << 20000;
}

void TestLivePreview::pace()
{
    QFETCH(PaceInput, in);
    QFETCH(int, interval);
    QCOMPARE(PreviewPace::previewInterval(in), interval);
}

void TestLivePreview::pictureSize_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QSize>("size");
    // The expected heights are width * 16 / 9 rounded down: 200 gives 355.6, so 355. At one second
    // or less the width is cut to 70%, so 200 becomes 140 and the height 248. The scale divides
    // first: 300 / 1.5 is 200 again.
    QTest::newRow("default interval") << QSize(200, 356) << 1.0 << 30000 << 0 << QSize(200, 355);
    QTest::newRow("scaled display") << QSize(300, 534) << 1.5 << 30000 << 0 << QSize(200, 355);
    QTest::newRow("one second") << QSize(200, 356) << 1.0 << 1000 << 0 << QSize(140, 248);
    QTest::newRow("half a second counts as one") << QSize(200, 356) << 1.0 << 500 << 0 << QSize(140, 248);
    QTest::newRow("landscape takes the smaller side") << QSize(356, 200) << 1.0 << 30000 << 0 << QSize(200, 355);
    // 70% of 60 is 42, which gives 42 x 74 for type 1. Type 0 has a lower limit of 45 x 80 that
    // applies here.
    QTest::newRow("tiny, type 0") << QSize(60, 100) << 1.0 << 1000 << 0 << QSize(45, 80);
    QTest::newRow("tiny, type 1") << QSize(60, 100) << 1.0 << 1000 << 1 << QSize(42, 74);
}

void TestLivePreview::pictureSize()
{
    QFETCH(QSize, area);
    QFETCH(double, scale);
    QFETCH(int, interval);
    QFETCH(int, deviceType);
    QFETCH(QSize, size);
    QCOMPARE(PreviewPace::previewPictureSize(area.width(), area.height(), scale, interval, deviceType), size);
}

void TestLivePreview::assemblerKeepsWhatFollowsTheMarker()
{
    PreviewPace::FrameAssembler assembler;
    QByteArray frame;
    // feed() answers true only once a whole marker has come in; until then the bytes are kept for
    // the next call.
    QVERIFY(!assembler.feed("abc", &frame));
    // A marker split over two reads still ends the picture.
    QVERIFY(!assembler.feed("de## RESULT E", &frame));
    QVERIFY(assembler.feed("ND ##\nxy", &frame));
    QCOMPARE(frame, QByteArray("abcde"));
    // The newline belongs to the marker, so what is left over starts at "xy" and not with an empty
    // line.
    QCOMPARE(assembler.pending(), QByteArray("xy"));
    // Two pictures in one read: the newer one is given, the rest waits.
    QVERIFY(assembler.feed("z## RESULT END ##\nnew## RESULT END ##\nnext", &frame));
    // The kept "xy" and the new "z" made up an older picture "xyz", which is passed over in favour
    // of "new".
    QCOMPARE(frame, QByteArray("new"));
    QCOMPARE(assembler.pending(), QByteArray("next"));
    // A marker alone is enough to end a picture whose bytes all came in earlier reads.
    QVERIFY(assembler.feed("## RESULT END ##\n", &frame));
    QCOMPARE(frame, QByteArray("next"));
    QVERIFY(assembler.pending().isEmpty());
}

// Calls the tile's receiving method directly, so no socket is involved and the result can be read
// from the phone straight after each call.
void TestLivePreview::tileAssemblesPiecesIntoPictures()
{
    PreviewItem tile;
    tile.resize(144, 292);
    tile.setUuid(uuidOf(1), false);
    ItemInfo *phone = m_phones.at(0);
    const QByteArray end("## RESULT END ##\n");
    const QByteArray red = jpeg(Qt::red);
    const QByteArray blue = jpeg(Qt::blue);

    // One picture over three reads, the last also starting the next picture.
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), red.left(10));
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), red.mid(10, 100));
    QVERIFY(phone->previewImage().isNull());
    // Completes the red picture from byte 110 on, after pieces of 10 and 100 bytes, and leaves 50
    // bytes of blue that must survive for the next call.
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), red.mid(110) + end + blue.left(50));
    QVERIFY(looksLike(phone->previewImage(), Qt::red));
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), blue.mid(50) + end);
    QVERIFY(looksLike(phone->previewImage(), Qt::blue));

    // "finish" drops a half-received picture.
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), red.left(40));
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), QByteArray("finish"));
    // Without its first 40 bytes the rest has no JPEG header and cannot decode, so the blue
    // picture stays.
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), red.mid(40) + end);
    QVERIFY(looksLike(phone->previewImage(), Qt::blue));

    // Bytes for another phone are not stored on this one.
    tile.onReceivePrevDataFromSyncSocket(uuidOf(2), red + end);
    QVERIFY(looksLike(phone->previewImage(), Qt::blue));
    QVERIFY(m_phones.at(1)->previewImage().isNull());
}

void TestLivePreview::corruptPictureKeepsThePreviousOne()
{
    // The damaged picture must really be one the decoder shows: else the
    // test would pass without the corrupt flag.
    const QByteArray damaged = corruptJpeg(Qt::green);
    setJpegWatch(true);
    // The flag is cleared before decoding so that it can only come from this picture, and it has
    // to outlast switching the watch off, since it is read afterwards.
    clearJpegCorrupt();
    const QImage decoded = QImage::fromData(damaged, "JPG");
    setJpegWatch(false);
    QVERIFY(!decoded.isNull());
    QVERIFY(jpegCorrupt());

    PreviewItem tile;
    tile.resize(144, 292);
    tile.setUuid(uuidOf(1), false);
    const QByteArray end("## RESULT END ##\n");
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), jpeg(Qt::red) + end);
    QVERIFY(looksLike(m_phones.at(0)->previewImage(), Qt::red));
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), damaged + end);
    QVERIFY(looksLike(m_phones.at(0)->previewImage(), Qt::red));
    // Nor is a picture that does not decode at all.
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), QByteArray("not a picture") + end);
    QVERIFY(looksLike(m_phones.at(0)->previewImage(), Qt::red));
    // A good picture after the two bad ones shows that neither left bytes or a flag behind that
    // would block the next.
    tile.onReceivePrevDataFromSyncSocket(uuidOf(1), jpeg(Qt::green) + end);
    QVERIFY(looksLike(m_phones.at(0)->previewImage(), Qt::green));
}

// The class with Q_OBJECT is declared in this .cpp, so moc's output has to be included after it.
QTEST_MAIN(TestLivePreview)
#include "tst_livepreview.moc"
