#include "media/CameraFrame.h"

#include <QtTest>

namespace {
// The Y, U and V of a colour as libyuv converts ARGB (BT.601, video range).
struct FrameYuv
{
    uchar y, u, v;
};
const FrameYuv kBlackYuv{16, 128, 128};
const FrameYuv kRedYuv{82, 90, 240};

uchar lumaAt(const QByteArray &frame, int x, int y)
{
    return uchar(frame.at(y * CameraFrame::Side + x));
}
} // namespace

// What the phone's camera receives: the picture turned by the phone's
// rotation, fitted into 720 x 720 on black, as I420 or NV21 by device type;
// the monitor's commands; the viewfinder's geometry.
class TestCameraFrame : public QObject
{
    Q_OBJECT
private slots:
    void pictureIsTurnedAndFitted_data();
    void pictureIsTurnedAndFitted();
    void yuvLayoutFollowsTheDeviceType_data();
    void yuvLayoutFollowsTheDeviceType();
    void commands();
    void viewfinderGeometry();
};

void TestCameraFrame::pictureIsTurnedAndFitted_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<float>("rotation");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("640 x 480 on a phone turned 90") << QSize(640, 480) << 90.0f << QRect(90, 0, 540, 720);
    QTest::newRow("1000 x 500 upright") << QSize(1000, 500) << 0.0f << QRect(0, 180, 720, 360);
    QTest::newRow("300 x 900") << QSize(300, 900) << 0.0f << QRect(240, 0, 240, 720);
    QTest::newRow("square, turned 270") << QSize(100, 100) << 270.0f << QRect(0, 0, 720, 720);
    QTest::newRow("1000 x 500 turned 180") << QSize(1000, 500) << 180.0f << QRect(0, 180, 720, 360);
}

void TestCameraFrame::pictureIsTurnedAndFitted()
{
    QFETCH(QSize, picture);
    QFETCH(float, rotation);
    QFETCH(QRect, placed);
    QImage source(picture, QImage::Format_ARGB32);
    source.fill(Qt::white);
    const QImage frame = CameraFrame::phoneFrame(source, rotation);
    QCOMPARE(frame.size(), QSize(720, 720));
    QCOMPARE(frame.pixelColor(placed.topLeft()), QColor(Qt::white));
    QCOMPARE(frame.pixelColor(placed.bottomRight()), QColor(Qt::white));
    // The bars are black, not whatever memory held.
    if (placed.left() > 0)
        QCOMPARE(frame.pixelColor(placed.left() - 1, placed.top()), QColor(Qt::black));
    if (placed.top() > 0)
        QCOMPARE(frame.pixelColor(placed.left(), placed.top() - 1), QColor(Qt::black));
    if (placed.bottom() < 719)
        QCOMPARE(frame.pixelColor(placed.left(), placed.bottom() + 1), QColor(Qt::black));

    QVERIFY(CameraFrame::phoneFrame(QImage(), rotation).isNull());
}

void TestCameraFrame::yuvLayoutFollowsTheDeviceType_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("i420");
    QTest::newRow("1: I420") << 1 << true;
    QTest::newRow("0: NV21") << 0 << false;
    QTest::newRow("unknown (-1): NV21") << -1 << false;
    QTest::newRow("2: NV21") << 2 << false;
}

void TestCameraFrame::yuvLayoutFollowsTheDeviceType()
{
    QFETCH(int, deviceType);
    QFETCH(bool, i420);
    // Red, 1000 x 500: black bars of 180 rows above and below.
    QImage red(1000, 500, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QByteArray frame = CameraFrame::yuvFrame(CameraFrame::phoneFrame(red, 0), deviceType);
    const int w = 720, luma = w * w;
    QCOMPARE(frame.size(), luma * 3);
    QCOMPARE(lumaAt(frame, 0, 0), kBlackYuv.y);
    QCOMPARE(lumaAt(frame, 0, 179), kBlackYuv.y);
    QCOMPARE(lumaAt(frame, 0, 180), kRedYuv.y);
    QCOMPARE(lumaAt(frame, 719, 539), kRedYuv.y);
    QCOMPARE(lumaAt(frame, 719, 540), kBlackYuv.y);
    // The chroma of the middle row of the picture.
    const int chromaRow = 360 / 2;
    uchar u = 0, v = 0;
    if (i420) {
        u = uchar(frame.at(luma + chromaRow * (w / 2)));
        v = uchar(frame.at(luma + luma / 4 + chromaRow * (w / 2)));
    } else {
        v = uchar(frame.at(luma + chromaRow * w));
        u = uchar(frame.at(luma + chromaRow * w + 1));
    }
    // Chroma is averaged over four pixels: a step of rounding either way.
    QVERIFY2(qAbs(u - kRedYuv.u) <= 1, qPrintable(QString::number(u)));
    QVERIFY2(qAbs(v - kRedYuv.v) <= 1, qPrintable(QString::number(v)));
    // The buffer's second half carries nothing.
    QCOMPARE(frame.mid(luma * 3 / 2), QByteArray(luma * 3 / 2, '\0'));
}

void TestCameraFrame::commands()
{
    QCOMPARE(CameraFrame::startCommand(QStringLiteral("a1b2c3d4"), true),
             QStringLiteral("{\"cmd\":5,\"isLandscape\":true,\"vmName\":\"a1b2c3d4\"}"));
    QCOMPARE(CameraFrame::startCommand(QStringLiteral("x\"y"), false),
             QStringLiteral("{\"cmd\":5,\"isLandscape\":false,\"vmName\":\"x\\\"y\"}"));
    QCOMPARE(CameraFrame::stopCommand(QStringLiteral("a1b2c3d4")), QStringLiteral("{\"cmd\":6,\"vmName\":\"a1b2c3d4\"}"));
}

void TestCameraFrame::viewfinderGeometry()
{
    QCOMPARE(CameraFrame::centredSquare(QSize(500, 400)), QRect(50, 0, 400, 400));
    QCOMPARE(CameraFrame::centredSquare(QSize(400, 500)), QRect(0, 50, 400, 400));
    QCOMPARE(CameraFrame::centredSquare(QSize(301, 300)), QRect(0, 0, 300, 300));
    // A monitor at 150 %: the grab starts further out and is larger.
    QCOMPARE(CameraFrame::grabArea(QRect(100, 100, 200, 150), QPoint(0, 0), 1.5), QRect(150, 150, 300, 225));
    QCOMPARE(CameraFrame::grabArea(QRect(2020, 100, 201, 101), QPoint(1920, 0), 2.0), QRect(2120, 200, 402, 202));
    QCOMPARE(CameraFrame::grabArea(QRect(10, 20, 30, 40), QPoint(0, 0), 1.0), QRect(10, 20, 30, 40));
}

QTEST_GUILESS_MAIN(TestCameraFrame)
#include "tst_cameraframe.moc"
