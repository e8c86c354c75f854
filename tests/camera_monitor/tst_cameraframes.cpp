/*
 * Checks the path of a camera frame into shared memory in three stages: FrameSquare's conversion
 * into a plain byte array, FrameSegment's choice of side and header, and CameraVideoDataSurface
 * doing both. The helpers build frames byte by byte, so a test can also make one whose size, line
 * length and byte count disagree. The segment tests attach a second PrivateSharedMemory under the
 * same key and read what arrived there: three little-endian 32-bit numbers (width, height, byte
 * count), then the pixels from byte 12.
 */
#include "IpcPlant.h"
#include "ScopedEnvironment.h"
#include "capture/CameraVideoDataSurface.h"
#include "capture/FrameSegment.h"
#include "capture/FrameSquare.h"
#include "platform/PrivateSharedMemory.h"
#include "server/MonitorNames.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

// The buffer gets exactly bytes.size() bytes, whatever size and bytesPerLine claim; the tests of
// short frames depend on that. If the mapping fails, the frame comes back without the bytes copied
// in.
QVideoFrame frameOf(const QByteArray &bytes, QSize size, int bytesPerLine, QVideoFrame::PixelFormat format)
{
    QVideoFrame frame(bytes.size(), size, bytesPerLine, format);
    if (frame.map(QAbstractVideoBuffer::WriteOnly)) {
        std::memcpy(frame.bits(), bytes.constData(), size_t(bytes.size()));
        frame.unmap();
    }
    return frame;
}

// One 32-bit ARGB picture (0xAARRGGBB values) as bytes of rows of stride bytes,
// top row first or last; the padding of each row is junk.
QByteArray argbBytes(const QVector<quint32> &pixels, int width, int stride, bool bottomUp)
{
    // The pixel count must be a multiple of width, since the height is derived from it.
    const int height = pixels.size() / width;
    QByteArray bytes(stride * height, char(0xAB));
    for (int y = 0; y < height; ++y) {
        // Only the place in memory changes, not the picture: with 480 rows stored bottom-up,
        // picture row 0 goes to memory row 479.
        const int row = bottomUp ? height - 1 - y : y;
        for (int x = 0; x < width; ++x)
            qToLittleEndian<quint32>(pixels.at(y * width + x),
                                     reinterpret_cast<uchar *>(bytes.data()) + row * stride + x * 4);
    }
    return bytes;
}

// Reads a published square, whose rows follow each other without padding: with side 480, pixel (0,
// 1) starts at byte 1920. The little-endian read gives 0xAARRGGBB on any host.
quint32 pixelAt(const QByteArray &square, int side, int x, int y)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(square.constData()) + (y * side + x) * 4);
}

// Returns false both when the frame cannot be mapped and when FrameSquare refuses it. The
// destination must hold side * side * 4 bytes.
bool publish(FrameSquare &square, const QVideoFrame &source, QVideoSurfaceFormat::Direction direction,
             QByteArray &destination, int side)
{
    // Mapping needs a frame that is not const; the copy shares the source's buffer, so no pixels
    // are duplicated.
    QVideoFrame frame(source);
    if (!frame.map(QAbstractVideoBuffer::ReadOnly))
        return false;
    const bool done = square.publish(frame, direction, reinterpret_cast<uchar *>(destination.data()), side);
    frame.unmap();
    return done;
}

// Each value is cut to its low byte, so callers can pass plain ints such as 0xFF or the two halves
// of a 16-bit pixel.
QByteArray unitOf(std::initializer_list<int> values)
{
    QByteArray unit;
    for (const int value : values)
        unit += char(value);
    return unit;
}

struct Yuv
{
    int y, u, v;
};

// BT.601, video range: what cameras send.
Yuv yuvOf(QColor c)
{
    // For the test colour (200, 100, 50) this gives Y 123, U 91 and V 175. White gives Y 235, the
    // top of the video range, and black 16.
    const double r = c.red(), g = c.green(), b = c.blue();
    return {qRound(16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256),
            qRound(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256),
            qRound(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256)};
}

// A solid picture of the colour in the format; bytesPerLine through stride.
QByteArray solidBytes(QVideoFrame::PixelFormat format, QSize size, QColor colour, int *stride)
{
    const int w = size.width(), h = size.height();
    const uchar r = uchar(colour.red()), g = uchar(colour.green()), b = uchar(colour.blue());
    const Yuv yuv = yuvOf(colour);
    QByteArray bytes;
    auto repeat = [&bytes](const QByteArray &unit, int times) {
        for (int i = 0; i < times; ++i)
            bytes += unit;
    };
    switch (format) {
    case QVideoFrame::Format_BGRA32:
    case QVideoFrame::Format_BGR32:
        *stride = w * 4;
        // Alpha comes first in memory: read as a little-endian 32-bit number, the pixel is
        // 0xBBGGRRAA.
        repeat(unitOf({0xFF, r, g, b}), w * h);
        break;
    case QVideoFrame::Format_RGB24:
        *stride = w * 3;
        repeat(unitOf({r, g, b}), w * h);
        break;
    case QVideoFrame::Format_BGR24:
        *stride = w * 3;
        repeat(unitOf({b, g, r}), w * h);
        break;
    case QVideoFrame::Format_RGB565: {
        *stride = w * 2;
        // Red and blue keep 5 bits and green 6, so (200, 100, 50) becomes 25, 25, 6, or 0xCB26,
        // stored low byte first. Up to 7 levels of a channel are lost here, which is why the test
        // allows 8.
        const quint16 v = quint16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        repeat(unitOf({v & 0xFF, v >> 8}), w * h);
        break;
    }
    case QVideoFrame::Format_YUV420P:
    case QVideoFrame::Format_YV12: {
        *stride = w;
        repeat(QByteArray(1, char(yuv.y)), w * h);
        // After the full-size Y plane come two chroma planes with one byte for each 2 x 2 block;
        // the two formats differ only in which comes first. An 8 x 6 picture takes 48 + 12 + 12
        // bytes. Width and height must be even for w * h / 4 to cover the picture.
        const bool uFirst = format == QVideoFrame::Format_YUV420P;
        repeat(QByteArray(1, char(uFirst ? yuv.u : yuv.v)), w * h / 4);
        repeat(QByteArray(1, char(uFirst ? yuv.v : yuv.u)), w * h / 4);
        break;
    }
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21: {
        *stride = w;
        repeat(QByteArray(1, char(yuv.y)), w * h);
        // Here the chroma is one plane of byte pairs, a pair for each 2 x 2 block: 48 + 24 bytes
        // for 8 x 6. NV21 swaps the two bytes of a pair.
        const bool uFirst = format == QVideoFrame::Format_NV12;
        repeat(unitOf({uFirst ? yuv.u : yuv.v, uFirst ? yuv.v : yuv.u}), w * h / 4);
        break;
    }
    case QVideoFrame::Format_UYVY:
        *stride = w * 2;
        // Four bytes carry two neighbouring pixels that share one U and one V, so the width must
        // be even.
        repeat(unitOf({yuv.u, yuv.y, yuv.v, yuv.y}), w * h / 2);
        break;
    case QVideoFrame::Format_YUYV:
        *stride = w * 2;
        repeat(unitOf({yuv.y, yuv.u, yuv.y, yuv.v}), w * h / 2);
        break;
    case QVideoFrame::Format_Jpeg: {
        *stride = 0;
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Quality 100 keeps the compression loss small enough for the tolerance of the JPEG row.
        image.save(&buffer, "JPG", 100);
        break;
    }
    case QVideoFrame::Format_RGB555: {
        *stride = w * 2;
        // Five bits for each channel and the top bit left clear: (200, 100, 50) becomes 25, 12, 6,
        // or 0x6586.
        const quint16 v = quint16(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        repeat(unitOf({v & 0xFF, v >> 8}), w * h);
        break;
    }
    // Serves ARGB32 and RGB32, whose memory layout is QImage's own. Rows of 4-byte pixels need no
    // padding in a QImage, so the whole buffer can be copied at once.
    default: {
        *stride = w * 4;
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        bytes = QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
        break;
    }
    }
    return bytes;
}

} // namespace

// The camera monitor's side of the frame segment: the centred square of each
// camera frame, upright and mirrored left-right, from every format the camera
// may send, never reading past a frame's bytes; the segment made, taken over
// or fitted when one exists already.
class TestCameraFrames : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this slot before the tests, and none of them if it fails. A slot ending in
    // _data fills the table for the test of the same name, which then runs once for each row.
    void initTestCase();

    void squareIsUprightAndMirrored_data();
    void squareIsUprightAndMirrored();
    void formatsConvert_data();
    void formatsConvert();
    void framesThatDoNotHoldWhatTheyClaimAreSkipped_data();
    void framesThatDoNotHoldWhatTheyClaimAreSkipped();
    void segmentFitsWhatExists();
    void segmentOthersReachIsNeverWritten_data();
    void segmentOthersReachIsNeverWritten();
    void surfacePublishesUntilStopped();
    void surfaceSkipsFramesItCannotRead_data();
    void surfaceSkipsFramesItCannotRead();

private:
    // Members are destroyed in reverse order, so the folder goes after m_environment.
    QTemporaryDir m_tmp;
    ScopedEnvironment m_environment;
};

void TestCameraFrames::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // Has to be set before the first segment is made, because the place of a segment's key file is
    // derived from these variables.
    m_environment.set("XDG_CACHE_HOME", QFile::encodeName(m_tmp.path()));
    // The key files go to the stand-in runtime folder in it.
    m_environment.unset("XDG_RUNTIME_DIR");
}

void TestCameraFrames::squareIsUprightAndMirrored_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("extraStride");
    QTest::addColumn<int>("side");
    QTest::newRow("640 x 480: side 480 from x 80") << QSize(640, 480) << 0 << 480;
    QTest::newRow("1280 x 720, padded rows") << QSize(1280, 720) << 64 << 720;
    QTest::newRow("480 x 640: from y 80") << QSize(480, 640) << 0 << 480;
    QTest::newRow("square, not cut") << QSize(5, 5) << 0 << 5;
    QTest::newRow("odd: 7 x 4") << QSize(7, 4) << 4 << 4;
    QTest::newRow("scaled into a smaller segment") << QSize(640, 480) << 0 << 120;
}

void TestCameraFrames::squareIsUprightAndMirrored()
{
    QFETCH(QSize, size);
    QFETCH(int, extraStride);
    QFETCH(int, side);
    const int w = size.width(), h = size.height();
    // The expected cut is worked out here independently of FrameSquare. The offset rounds down: 7
    // x 4 gives a square of 4 from x 1, so columns 1 to 4 are kept and 0, 5 and 6 dropped.
    const int square = qMin(w, h);
    const int x0 = w > h ? (w - h) / 2 : 0;
    const int y0 = h > w ? (h - w) / 2 : 0;
    // Corners of the centred square in colours of their own, grey elsewhere.
    QVector<quint32> picture(w * h, 0xFF808080u);
    // Four different colours tell every flip and rotation apart, and a cut that is off by one
    // pixel finds grey or the wrong corner.
    const quint32 topLeft = 0xFFFF0000u, topRight = 0xFF00FF00u, bottomLeft = 0xFF0000FFu, bottomRight = 0xFFFFFF00u;
    picture[y0 * w + x0] = topLeft;
    picture[y0 * w + x0 + square - 1] = topRight;
    picture[(y0 + square - 1) * w + x0] = bottomLeft;
    picture[(y0 + square - 1) * w + x0 + square - 1] = bottomRight;
    // Outside the square: must not show.
    if (x0 > 0)
        picture[0] = 0xFFFF00FFu;

    // One converter handles both passes, so anything it kept from the first frame would show in
    // the second.
    FrameSquare converter;
    // The same picture is stored in both row orders and announced with the matching direction; the
    // expected result is the same for both.
    for (const bool bottomUp : {false, true}) {
        const int stride = w * 4 + extraStride;
        const QVideoFrame frame = frameOf(argbBytes(picture, w, stride, bottomUp), size, stride,
                                          QVideoFrame::Format_ARGB32);
        QByteArray out(side * side * 4, '\0');
        QVERIFY(publish(converter, frame,
                        bottomUp ? QVideoSurfaceFormat::BottomToTop : QVideoSurfaceFormat::TopToBottom, out, side));
        // The marked corners are single pixels, which scaling from 480 to 120 may blend or drop,
        // so only the grey in the middle is compared.
        if (side != square) {
            // Scaled: the left half of the square lands on the right.
            QCOMPARE(pixelAt(out, side, side / 2, side / 2), 0xFF808080u);
            continue;
        }
        // Readers see the square upright and mirrored left-right, whichever
        // way the rows were stored.
        QCOMPARE(pixelAt(out, side, 0, 0), topRight);
        QCOMPARE(pixelAt(out, side, side - 1, 0), topLeft);
        QCOMPARE(pixelAt(out, side, 0, side - 1), bottomRight);
        QCOMPARE(pixelAt(out, side, side - 1, side - 1), bottomLeft);
    }
}

void TestCameraFrames::formatsConvert_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tolerance");
    // These formats carry 8 bits for each channel, so the conversion must give back the exact
    // colour.
    const QList<QPair<const char *, QVideoFrame::PixelFormat>> exact{
        {"ARGB32", QVideoFrame::Format_ARGB32}, {"RGB32", QVideoFrame::Format_RGB32},
        {"BGRA32", QVideoFrame::Format_BGRA32}, {"BGR32", QVideoFrame::Format_BGR32},
        {"RGB24", QVideoFrame::Format_RGB24},   {"BGR24", QVideoFrame::Format_BGR24}};
    for (const auto &row : exact)
        QTest::newRow(row.first) << int(row.second) << QSize(6, 4) << 0;
    // A row of 15 bytes is no multiple of 4, which catches code that assumes aligned rows.
    QTest::newRow("RGB24, odd width") << int(QVideoFrame::Format_RGB24) << QSize(5, 3) << 0;
    QTest::newRow("RGB565") << int(QVideoFrame::Format_RGB565) << QSize(6, 4) << 8;
    QTest::newRow("RGB555") << int(QVideoFrame::Format_RGB555) << QSize(6, 4) << 8;
    const QList<QPair<const char *, QVideoFrame::PixelFormat>> yuv{
        {"YUV420P", QVideoFrame::Format_YUV420P}, {"YV12", QVideoFrame::Format_YV12},
        {"NV12", QVideoFrame::Format_NV12},       {"NV21", QVideoFrame::Format_NV21},
        {"UYVY", QVideoFrame::Format_UYVY},       {"YUYV", QVideoFrame::Format_YUYV}};
    // Both sides are even, as the shared chroma requires. The tolerance of 6 takes up the rounding
    // to whole Y, U and V values and back.
    for (const auto &row : yuv)
        QTest::newRow(row.first) << int(row.second) << QSize(8, 6) << 6;
    QTest::newRow("JPEG") << int(QVideoFrame::Format_Jpeg) << QSize(16, 8) << 8;
}

void TestCameraFrames::formatsConvert()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(int, tolerance);
    // Three well separated channels: swapping red and blue would be off by 150, and U and V (91
    // and 175) are far enough apart for a swap to exceed the tolerance too.
    const QColor colour(200, 100, 50);
    int stride = 0;
    const auto pixelFormat = QVideoFrame::PixelFormat(format);
    const QVideoFrame frame = frameOf(solidBytes(pixelFormat, size, colour, &stride), size, stride, pixelFormat);
    // The sizes are wider than high, so the centred square leaves out columns at both sides.
    const int side = qMin(size.width(), size.height());
    QByteArray out(side * side * 4, '\0');
    FrameSquare converter;
    QVERIFY(publish(converter, frame, QVideoSurfaceFormat::TopToBottom, out, side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The published value has QRgb's layout and needs no conversion. Alpha is not
            // compared.
            const QColor seen = QColor::fromRgba(pixelAt(out, side, x, y));
            QVERIFY2(qAbs(seen.red() - colour.red()) <= tolerance && qAbs(seen.green() - colour.green()) <= tolerance
                         && qAbs(seen.blue() - colour.blue()) <= tolerance,
                     qPrintable(QStringLiteral("(%1, %2): %3").arg(x).arg(y).arg(seen.name())));
        }
    }
}

void TestCameraFrames::framesThatDoNotHoldWhatTheyClaimAreSkipped_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("bytes");
    // For 4 x 4 pixels the full sizes are 64 bytes for the 32-bit formats, 48 for RGB24, 32 for
    // UYVY, 24 for the 4:2:0 formats and 16 for Y8. The rows called short stay below these.
    const QSize four(4, 4);
    QTest::newRow("ARGB32, a byte short") << int(QVideoFrame::Format_ARGB32) << four << 16 << 63;
    // 64 bytes are more than four rows of 12 need, so the total alone looks sufficient; only
    // comparing the line length with the 16 bytes of four pixels finds the mismatch.
    QTest::newRow("ARGB32, rows shorter than the width") << int(QVideoFrame::Format_ARGB32) << four << 12 << 64;
    QTest::newRow("RGB24, a byte short") << int(QVideoFrame::Format_RGB24) << four << 12 << 47;
    QTest::newRow("BGRA32, a row short") << int(QVideoFrame::Format_BGRA32) << four << 16 << 48;
    // 20 bytes hold Y (16) and the first chroma plane (4), but nothing of the second.
    QTest::newRow("YUV420P, no room for V") << int(QVideoFrame::Format_YUV420P) << four << 4 << 20;
    QTest::newRow("NV12, chroma short") << int(QVideoFrame::Format_NV12) << four << 4 << 23;
    QTest::newRow("UYVY, a byte short") << int(QVideoFrame::Format_UYVY) << four << 8 << 31;
    QTest::newRow("Y8, a byte short") << int(QVideoFrame::Format_Y8) << four << 4 << 15;
    // Its pixel format counts 15 bits, its rows take 16 a pixel: 80 bytes hold 40 of 42.
    QTest::newRow("RGB555, rows two pixels short") << int(QVideoFrame::Format_RGB555) << QSize(42, 2) << 80 << 160;
    QTest::newRow("JPEG that is none") << int(QVideoFrame::Format_Jpeg) << four << 0 << 64;
    // 1024 bytes are ample for 4 x 4, so in these two rows the refusal comes from the format and
    // not from the length.
    QTest::newRow("IMC1: not converted") << int(QVideoFrame::Format_IMC1) << four << 4 << 1024;
    QTest::newRow("camera raw: not converted") << int(QVideoFrame::Format_CameraRaw) << four << 16 << 1024;
}

void TestCameraFrames::framesThatDoNotHoldWhatTheyClaimAreSkipped()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(int, stride);
    QFETCH(int, bytes);
    const QVideoFrame frame = frameOf(QByteArray(bytes, char(0x55)), size, stride, QVideoFrame::PixelFormat(format));
    // Filled with a marker, so that a partial write shows. A refused frame must leave the
    // destination as it was, because in the real segment a reader may be looking at it.
    QByteArray out(16 * 4, char(0x11));
    const QByteArray untouched = out;
    FrameSquare converter;
    QVERIFY(!publish(converter, frame, QVideoSurfaceFormat::TopToBottom, out, 4));
    QCOMPARE(out, untouched);
}

void TestCameraFrames::segmentFitsWhatExists()
{
    // The side is the largest whose header and pixels fit: 12 + 480 * 480 * 4 is 921612 bytes, one
    // byte less leaves room for 479 only, and 15 bytes do not hold a single pixel.
    QCOMPARE(FrameSegment::sideFitting(12 + 480 * 480 * 4), 480);
    QCOMPARE(FrameSegment::sideFitting(12 + 480 * 480 * 4 - 1), 479);
    QCOMPARE(FrameSegment::sideFitting(12 + 3), 0);

    const QString key = QStringLiteral("__TestFrameSegment__");
    {
        // The block lets go of both the segment and its reader, so that the key is free again for
        // the create() further down.
        FrameSegment segment(key);
        QVERIFY(segment.prepare(480));
        QCOMPARE(segment.side(), 480);
        PrivateSharedMemory reader(key);
        QVERIFY(reader.attach(QSharedMemory::ReadOnly));
        QCOMPARE(reader.size(), 12 + 480 * 480 * 4);
        const auto *header = static_cast<const uchar *>(reader.constData());
        QCOMPARE(qFromLittleEndian<qint32>(header), 480);
        QCOMPARE(qFromLittleEndian<qint32>(header + 4), 480);
        QCOMPARE(qFromLittleEndian<qint32>(header + 8), 480 * 480 * 4);
    }
    // A reader still holds a segment of an earlier, smaller camera: taken
    // over, and the largest square it holds is published.
    PrivateSharedMemory earlier(key);
    // The 7 spare bytes must not change the result: the segment has 40019 bytes, and side 101
    // would need 40816.
    QVERIFY(earlier.create(12 + 100 * 100 * 4 + 7));
    const auto *header = static_cast<const uchar *>(earlier.constData());
    FrameSegment larger(key);
    // Asks for more than the existing segment holds. prepare() still succeeds, with a smaller
    // side, so callers have to go by side() and not by the value they passed.
    QVERIFY(larger.prepare(720));
    QCOMPARE(larger.side(), 100);
    QCOMPARE(qFromLittleEndian<qint32>(header), 100);
    QCOMPARE(qFromLittleEndian<qint32>(header + 8), 100 * 100 * 4);
    // A smaller request on the same segment leaves its size alone and lowers only the side in the
    // header, which is read here through the mapping of the earlier holder.
    FrameSegment smaller(key);
    QVERIFY(smaller.prepare(64));
    QCOMPARE(smaller.side(), 64);
    QCOMPARE(qFromLittleEndian<qint32>(header + 4), 64);
    larger.release();
    smaller.release();
    // Once released there is no mapping left to write to, even though another holder keeps the
    // segment alive.
    QCOMPARE(larger.pixels(), nullptr);
}

void TestCameraFrames::segmentOthersReachIsNeverWritten_data()
{
    IpcPlant::addRows("segment",
                      IpcPlant::everyMaker(),
                      "held lock", {IpcPlant::Maker::OwnOpenMode, IpcPlant::Maker::OtherUser});
}

// Objects planted where another user could guess the camera's segment or
// lock would be (under the System V keys of its key file), and a key file
// that names a segment others reach: the camera publishes all the same, into
// a segment of the user's alone, and never writes nor removes the plants.
void TestCameraFrames::segmentOthersReachIsNeverWritten()
{
    QFETCH(IpcPlant::Kind, kind);
    QFETCH(IpcPlant::Maker, maker);
    // Skips only the current row; the makers that do not need root still run.
    if (IpcPlant::needsRoot(maker) && ::geteuid() != 0)
        QSKIP("another user's objects need root");
    const QString key = MonitorNames::segmentKey();
    IpcPlant squatter;
    // The plants have to be there before the surface starts. They have exactly the size of an 8 x
    // 8 segment, so a wrong size cannot be what keeps the camera away from them.
    QVERIFY(squatter.plantUnderKey(kind, key, maker, 12 + 8 * 8 * 4));
    IpcPlant named;
    if (kind == IpcPlant::Kind::Segment)
        QVERIFY(named.plantInKeyFile(key, maker, 12 + 8 * 8 * 4));
    CameraVideoDataSurface surface;
    QElapsedTimer took;
    took.start();
    QVERIFY(surface.start(QVideoSurfaceFormat(QSize(8, 8), QVideoFrame::Format_RGB32)));
    // In the rows with a held lock, waiting for the planted lock would use up the whole lock
    // timeout; starting sooner shows that the surface did not wait for it.
    QVERIFY(took.elapsed() < PrivateSharedMemory::kLockWaitMs);
    QCOMPARE(surface.publishedSide(), 8);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(surface.present(QVideoFrame(picture)));
    PrivateSharedMemory reader(key);
    QVERIFY2(reader.attach(QSharedMemory::ReadOnly), qPrintable(reader.errorString()));
    // The reader finds the segment by the same key as the surface, and the red pixel at byte 12
    // proves that it is the one the camera wrote.
    QCOMPARE(qFromLittleEndian<quint32>(static_cast<const uchar *>(reader.constData()) + 12), 0xFFFF0000u);
    // Reader and surface let go before the plants are checked, so the checks cover the cleanup as
    // well as the writing.
    reader.detach();
    surface.stop();
    QVERIFY(squatter.exists());
    // Only segments have contents to compare; for a lock it is enough that it still exists.
    if (kind == IpcPlant::Kind::Segment) {
        QCOMPARE(squatter.contents(), squatter.planted());
        QVERIFY(named.exists());
        QCOMPARE(named.contents(), named.planted());
    }
}

void TestCameraFrames::surfacePublishesUntilStopped()
{
    CameraVideoDataSurface surface;
    QVERIFY(surface.start(QVideoSurfaceFormat(QSize(8, 6), QVideoFrame::Format_RGB32)));
    QCOMPARE(surface.publishedSide(), 6);
    // Attached while the surface is running, so that this mapping outlasts stop() and can be
    // looked at afterwards.
    PrivateSharedMemory reader(MonitorNames::segmentKey());
    QVERIFY(reader.attach(QSharedMemory::ReadOnly));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    // The 6 x 6 square starts at x (8 - 6) / 2 = 1, so this pixel is its top left corner.
    // Mirrored, it has to turn up at x 5 of row 0, which is byte 12 + 5 * 4.
    picture.setPixel(1, 0, qRgb(250, 0, 0));
    QVERIFY(surface.present(QVideoFrame(picture)));
    const auto *base = static_cast<const uchar *>(reader.constData());
    QCOMPARE(qFromLittleEndian<qint32>(base), 6);
    QCOMPARE(qFromLittleEndian<quint32>(base + 12 + 5 * 4), 0xFFFA0000u);
    // The last pixel of the square, at byte 152, has the background colour (10, 20, 30); a square
    // that ended early would miss it.
    QCOMPARE(qFromLittleEndian<quint32>(base + 12 + 6 * 6 * 4 - 4), 0xFF0A141Eu);
    surface.stop();
    QCOMPARE(surface.publishedSide(), 0);
    // A frame after the stop goes nowhere.
    QVERIFY(surface.present(QVideoFrame(picture)));
    // After stop() the reader is the last holder, so the key file exists until its detach and is
    // gone right after. The name is fetched while the reader is still attached.
    const QString keyFile = reader.nativeKey();
    QVERIFY(QFileInfo::exists(keyFile));
    reader.detach();
    QVERIFY(!QFileInfo::exists(keyFile));
}

void TestCameraFrames::surfaceSkipsFramesItCannotRead_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("bytes");
    // Qt's own mapping of a one-row 4:2:0 frame divides by its chroma height.
    QTest::newRow("YUV420P of one row") << int(QVideoFrame::Format_YUV420P) << QSize(4, 1) << 4 << 8;
    QTest::newRow("YV12 of one row") << int(QVideoFrame::Format_YV12) << QSize(4, 1) << 0 << 64;
    // 12 bytes cannot hold four 4-byte pixels, and in the next row a line length of 0 gives no
    // rows at all, although 64 bytes would be enough for the picture.
    QTest::newRow("ARGB32, rows shorter than the width") << int(QVideoFrame::Format_ARGB32) << QSize(4, 4) << 12 << 64;
    QTest::newRow("ARGB32, no line length") << int(QVideoFrame::Format_ARGB32) << QSize(4, 4) << 0 << 64;
    QTest::newRow("no pixels") << int(QVideoFrame::Format_ARGB32) << QSize(0, 4) << 16 << 64;
}

void TestCameraFrames::surfaceSkipsFramesItCannotRead()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(int, stride);
    QFETCH(int, bytes);
    CameraVideoDataSurface surface;
    // The surface is started with a valid format that differs from the frames in the table, so
    // present() has to judge each frame by the frame's own values.
    QVERIFY(surface.start(QVideoSurfaceFormat(QSize(4, 4), QVideoFrame::Format_RGB32)));
    PrivateSharedMemory reader(MonitorNames::segmentKey());
    QVERIFY(reader.attach(QSharedMemory::ReadOnly));
    // Copies the whole segment, header included, so that a change of the announced size would be
    // noticed as well as a change of the pixels.
    const QByteArray before(static_cast<const char *>(reader.constData()), reader.size());
    // As a back-end's buffer arrives: never mapped before the surface sees it.
    QVERIFY(surface.present(QVideoFrame(bytes, size, stride, QVideoFrame::PixelFormat(format))));
    // present() reports true for a skipped frame too, so only this comparison shows that nothing
    // was published.
    QCOMPARE(QByteArray(static_cast<const char *>(reader.constData()), reader.size()), before);
    surface.stop();
}

// Runs with a QCoreApplication and needs no display; QImage and QVideoFrame work without a GUI
// application.
QTEST_GUILESS_MAIN(TestCameraFrames)
#include "tst_cameraframes.moc"
