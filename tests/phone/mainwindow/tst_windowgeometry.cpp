#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"
#include "config/CustomConfig.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/MainWindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(PhoneWindowStartInput)

namespace {
ScreenArea screenOf(const QRect &geometry, int reservedBottom = 0)
{
    return ScreenArea{geometry, geometry.adjusted(0, 0, 0, -reservedBottom)};
}

// The frame at a display scale: 1-pixel margin, title bar 31 and toolbar 42
// times the scale, as the window builds them.
PhoneWindowStartInput phone(int width, int height, double scale, double displayScale, int rotation = 0)
{
    PhoneWindowStartInput in;
    in.phoneWidth = width;
    in.phoneHeight = height;
    in.scale = scale;
    in.rotation = rotation;
    in.titleHeight = qRound(31 * displayScale);
    in.toolbarWidth = int(42 * displayScale);
    return in;
}

QRect insetOf(const QRect &g)
{
    return QRect(g.x() + g.width() / 24, g.y() + g.height() / 36, g.width() * 11 / 12, g.height() * 17 / 18);
}
} // namespace

// Where the phone window opens and how large, over screens, display scales
// and phone shapes.
class TestWindowGeometry : public QObject
{
    Q_OBJECT
private slots:
    void fitsTheScreen_data();
    void fitsTheScreen();
    void exactPlacements_data();
    void exactPlacements();
    void savedPosition_data();
    void savedPosition();
    void newWindowsCascade_data();
    void newWindowsCascade();
    void fitNeverGrows();
    void windowTakesItsPlacement();
    void turns_data();
    void turns();
    void videoLayout_data();
    void videoLayout();
    void titleItemsHide_data();
    void titleItemsHide();
    void titleItemsFit_data();
    void titleItemsFit();
    void resolutionList();
    void windowTurnsAndConsoleOrders();
};

void TestWindowGeometry::fitsTheScreen_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<PhoneWindowStartInput>("in");

    const QList<QPair<const char *, QRect>> screens{
        {"1600x1000", QRect(0, 0, 1600, 1000)}, {"1366x768", QRect(0, 0, 1366, 768)},
        {"1280x720", QRect(0, 0, 1280, 720)},   {"1920x1080", QRect(0, 0, 1920, 1080)},
        {"3840x2160", QRect(0, 0, 3840, 2160)}, {"portrait 1080x1920", QRect(0, 0, 1080, 1920)},
    };
    struct Shape
    {
        const char *name;
        int width;
        int height;
        double scale;
        int rotation;
    };
    // The presets at 480 and 320 wide, a tall and a wide phone, a custom size
    // shown at 1:1, and the same on their sides.
    const QList<Shape> shapes{
        {"720x1280", 720, 1280, 480.0 / 720, 0},       {"720x1280 small", 720, 1280, 320.0 / 720, 0},
        {"tall 720x1600", 720, 1600, 480.0 / 720, 0},  {"wide 1200x1920", 1200, 1920, 480.0 / 1200, 0},
        {"custom 1080x1920", 1080, 1920, 1.0, 0},      {"landscape 720x1280", 720, 1280, 480.0 / 720, 90},
        {"landscape custom", 1080, 1920, 1.0, 270},    {"upside down tall", 720, 1600, 480.0 / 720, 180},
    };
    for (const auto &screen : screens) {
        for (double displayScale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            for (const Shape &shape : shapes) {
                QTest::addRow("%s at %g, %s", screen.first, displayScale, shape.name)
                    << screen.second
                    << phone(shape.width, shape.height, shape.scale, displayScale, shape.rotation);
            }
        }
    }
}

void TestWindowGeometry::fitsTheScreen()
{
    QFETCH(QRect, screen);
    QFETCH(PhoneWindowStartInput, in);
    // A panel takes the last 40 rows; the window opens on the screen at (0, 0),
    // not on the first one listed.
    const QList<ScreenArea> screens{screenOf(QRect(QPoint(-1920, 0), QSize(1920, 1080))), screenOf(screen, 40)};
    const PhoneWindowPlacement placed = phoneWindowStartGeometry(in, screens);
    const QRect area = insetOf(screens.last().available);

    QVERIFY2(area.contains(placed.window), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(placed.window.x())
                                                         .arg(placed.window.y())
                                                         .arg(placed.window.width())
                                                         .arg(placed.window.height())));
    QCOMPARE(placed.window.size(),
             placed.content + QSize(in.toolbarWidth + 2 * in.margin, in.titleHeight + 2 * in.margin));
    QCOMPARE(placed.content.width() % 2, 0);
    QCOMPARE(placed.content.height() % 2, 0);
    QVERIFY(placed.scale <= in.scale);

    // The picture keeps the phone's shape: each side within the even rounding
    // of what the other side implies.
    const QSize picture = shownPictureSize(in.phoneWidth, in.phoneHeight, in.rotation);
    QVERIFY(placed.content.width() > 0 && placed.content.height() > 0);
    const double impliedHeight = placed.content.width() * double(picture.height()) / picture.width();
    QVERIFY2(std::abs(impliedHeight - placed.content.height()) <= 2.0 * picture.height() / picture.width() + 2,
             qPrintable(QStringLiteral("%1x%2").arg(placed.content.width()).arg(placed.content.height())));
    // The scale is the one the picture is shown at across.
    QVERIFY(std::abs(placed.scale * picture.width() - placed.content.width()) <= 2);
}

void TestWindowGeometry::exactPlacements_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<PhoneWindowStartInput>("in");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<double>("scale");

    // 480 x 854 content, toolbar 42, title 31, margin 1: a 524 x 887 window
    // centred in the inset area (80, 30, 1760, 1020) of a 1920 x 1080 screen.
    QTest::newRow("fits as it is") << QRect(0, 0, 1920, 1080) << phone(720, 1280, 480.0 / 720, 1.0)
                                   << QRect(698, 96, 524, 887) << 480.0 / 720;
    QTest::newRow("on its side") << QRect(0, 0, 1920, 1080) << phone(720, 1280, 480.0 / 720, 1.0, 90)
                                 << QRect(511, 283, 898, 513) << 480.0 / 720;
    // 1600 x 1000 at 1.25: inset (66, 27, 1466, 944); toolbar 52, title 39.
    // The tall phone's 480 x 1066 picture shrinks to the 903 rows left.
    QTest::newRow("tall phone shrinks") << QRect(0, 0, 1600, 1000) << phone(720, 1600, 480.0 / 720, 1.25)
                                        << QRect(569, 27, 460, 943) << 406.0 / 720;
    // 1080 x 1920 at 1:1 on 1280 x 720: inset (53, 20, 1173, 680); 647 rows left.
    QTest::newRow("custom size on a small screen") << QRect(0, 0, 1280, 720) << phone(1080, 1920, 1.0, 1.0)
                                                   << QRect(436, 20, 406, 679) << 362.0 / 1080;
    // Landscape at 1:1 on 1366 x 768 (inset 56, 21, 1252, 725): the width binds.
    QTest::newRow("wide window binds across") << QRect(0, 0, 1366, 768) << phone(1080, 1920, 1.0, 1.0, 90)
                                              << QRect(56, 28, 1252, 711) << 1208.0 / 1920;
}

void TestWindowGeometry::exactPlacements()
{
    QFETCH(QRect, screen);
    QFETCH(PhoneWindowStartInput, in);
    QFETCH(QRect, window);
    QFETCH(double, scale);
    const PhoneWindowPlacement placed = phoneWindowStartGeometry(in, {screenOf(screen)});
    QCOMPARE(placed.window, window);
    QCOMPARE(placed.scale, scale);
}

void TestWindowGeometry::savedPosition_data()
{
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QRect>("window");

    // Two 1600 x 1000 screens side by side, the right one with a 40-row panel;
    // a 534 x 895 window (720 x 1280 at 480 wide, display scale 1.25).
    QTest::newRow("saved place kept") << QPoint(1700, 50) << QRect(1700, 50, 534, 895);
    QTest::newRow("on the first screen") << QPoint(100, 60) << QRect(100, 60, 534, 895);
    QTest::newRow("past the right edge comes back") << QPoint(2900, 50) << QRect(2666, 50, 534, 895);
    QTest::newRow("below the panel comes back") << QPoint(1700, 400) << QRect(1700, 65, 534, 895);
    QTest::newRow("above the screen comes back") << QPoint(1700, -300) << QRect(1700, 0, 534, 895);
    // Its centre on no screen: the first screen's whole available area.
    QTest::newRow("off every screen is centred") << QPoint(5000, 5000) << QRect(533, 52, 534, 895);
}

void TestWindowGeometry::savedPosition()
{
    QFETCH(QPoint, saved);
    QFETCH(QRect, window);
    PhoneWindowStartInput in = phone(720, 1280, 480.0 / 720, 1.25);
    in.saveWindowSize = true;
    in.lastWindowPos = saved;
    const QList<ScreenArea> screens{screenOf(QRect(0, 0, 1600, 1000)), screenOf(QRect(1600, 0, 1600, 1000), 40)};
    QCOMPARE(phoneWindowStartGeometry(in, screens).window, window);
}

void TestWindowGeometry::newWindowsCascade_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QList<QPoint>>("others");
    QTest::addColumn<QPoint>("corner");

    // A 534 x 895 window (720 x 1280 at 480 wide, display scale 1.25, title
    // 39) centred at (532, 51) in the inset (66, 27, 1466, 944) of 1600 x 1000.
    QTest::newRow("alone: centred") << false << QList<QPoint>() << QPoint(532, 51);
    QTest::newRow("another one elsewhere") << false << QList<QPoint>{{100, 100}} << QPoint(532, 51);
    // Down and right by the title bar, kept above the area's bottom.
    QTest::newRow("one at the centre") << false << QList<QPoint>{{532, 51}} << QPoint(571, 76);
    QTest::newRow("a window manager's offset") << false << QList<QPoint>{{533, 52}} << QPoint(571, 76);
    QTest::newRow("two before it") << false << QList<QPoint>{{532, 51}, {571, 76}} << QPoint(610, 76);
    // A window with a saved place opens there, whoever else is around.
    QTest::newRow("saved place") << true << QList<QPoint>{{100, 60}} << QPoint(100, 60);
}

void TestWindowGeometry::newWindowsCascade()
{
    QFETCH(bool, saved);
    QFETCH(QList<QPoint>, others);
    QFETCH(QPoint, corner);
    PhoneWindowStartInput in = phone(720, 1280, 480.0 / 720, 1.25);
    in.saveWindowSize = saved;
    in.lastWindowPos = QPoint(100, 60);
    in.otherWindows = others;
    const PhoneWindowPlacement placed = phoneWindowStartGeometry(in, {screenOf(QRect(0, 0, 1600, 1000))});
    QCOMPARE(placed.window, QRect(corner, QSize(534, 895)));

    // At the area's right edge the next window starts again at its left.
    const QRect area(0, 0, 1600, 1000);
    const QList<QPoint> row{{1000, 0}, {1040, 40}, {1080, 80}};
    QCOMPARE(cascadedCorner(QPoint(1000, 0), QSize(500, 500), row, 40, area), QPoint(0, 120));
}

void TestWindowGeometry::fitNeverGrows()
{
    const FittedContent fitted = fitContentToArea(QSize(720, 1280), 0.25, QSize(44, 33), QSize(3840, 2160));
    QCOMPARE(fitted.content, QSize(180, 320));
    QCOMPARE(fitted.scale, 0.25);

    // Exactly room for the content: no shrinking from the even rounding.
    const FittedContent exact = fitContentToArea(QSize(720, 1280), 480.0 / 720, QSize(44, 33), QSize(524, 887));
    QCOMPARE(exact.content, QSize(480, 854));

    // No room at all leaves nothing rather than a negative size.
    const FittedContent none = fitContentToArea(QSize(720, 1280), 1.0, QSize(44, 33), QSize(40, 30));
    QCOMPARE(none.content, QSize(0, 0));
}

void TestWindowGeometry::windowTakesItsPlacement()
{
    TempAppFolder folder;
    FakeSystemPlatform platform;
    const double previousScale = gScale;
    gScale = 1.25;
    VMInfo info("a1b2c3d4", "127.0.0.1", 9000, QString(), gScale);
    info.phoneWidth = 720;
    info.phoneHeight = 1600;
    info.sizeFactor = 480.0 / 720;
    {
        MainWindow window(nullptr);
        window.adjustWindowGeometry(1);

        QScreen *screen = QGuiApplication::screens().first();
        PhoneWindowStartInput in = phone(720, 1600, 480.0 / 720, 1.25);
        const PhoneWindowPlacement expected = phoneWindowStartGeometry(
            in, {ScreenArea{screen->geometry(), screen->availableGeometry()}});
        QCOMPARE(window.geometry(), expected.window);
        QCOMPARE(window.minimumSize(), expected.window.size());
        QCOMPARE(window.maximumSize(), expected.window.size());
        QVERIFY(screen->availableGeometry().contains(window.geometry()));
        // Input maps through the scale the picture is now shown at.
        QCOMPARE(info.sizeFactor, expected.scale);
        QVERIFY(info.sizeFactor < 480.0 / 720);

        // The turn adjustment that follows at start keeps the placement.
        window.adjustWindowGeometry(0);
        QCOMPARE(window.geometry(), expected.window);
    }
    gScale = previousScale;
}

void TestWindowGeometry::turns_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<bool>("userResized");
    QTest::addColumn<int>("shownToolbar");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("window");

    const QSize side(1280, 720);
    // 720 x 1280 at 480/720 turned on its side about (960, 540): 854 x 480
    // content beside the 42-pixel toolbar, title 31, margin 1.
    QTest::newRow("default size on its side") << side << QSize() << false << 42 << QPoint(960, 540)
                                              << QRect(960 - 448 - 1, 540 - 240 - 32, 898, 513);
    QTest::newRow("the size last used there") << side << QSize(640, 360) << false << 42 << QPoint(960, 540)
                                              << QRect(960 - 341 - 1, 540 - 180 - 32, 684, 393);
    QTest::newRow("after a drag the default size") << side << QSize(640, 360) << true << 42 << QPoint(960, 540)
                                                   << QRect(960 - 448 - 1, 540 - 240 - 32, 898, 513);
    QTest::newRow("toolbar hidden") << side << QSize() << false << 0 << QPoint(960, 540)
                                    << QRect(960 - 427 - 1, 540 - 240 - 32, 856, 513);
    // Near the right edge of a 1920 x 1040 area: moved in whole.
    QTest::newRow("kept inside the area") << side << QSize() << false << 42 << QPoint(1800, 1000)
                                          << QRect(1920 - 898, 1040 - 513, 898, 513);
    // Upright again on a small area: shrunk by the first placement's rule.
    QTest::newRow("shrunk to the area") << QSize(720, 1280) << QSize() << false << 42 << QPoint(960, 500)
                                        << QRect(960 - 304 - 1, 0, 566 + 44, 1006 + 33);
}

void TestWindowGeometry::turns()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, stored);
    QFETCH(bool, userResized);
    QFETCH(int, shownToolbar);
    QFETCH(QPoint, centre);
    QFETCH(QRect, window);
    RotationPlacementInput in;
    in.picture = picture;
    in.scale = 480.0 / 720;
    in.stored = stored;
    in.userResized = userResized;
    in.shownToolbar = shownToolbar;
    in.contentCentre = centre;
    in.area = QRect(0, 0, 1920, 1040);
    // The tall picture at 1:1 does not fit the area.
    if (picture.height() > picture.width())
        in.scale = 1.0;
    QCOMPARE(rotationPlacement(in).window, window);
}

void TestWindowGeometry::videoLayout_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QRect>("video");

    QTest::newRow("window fits the picture") << QSize(480, 854) << QSize(720, 1280) << false << QRect(0, 0, 480, 854);
    // 481 / 720 and 854 / 1280 differ by less than 0.005: the horizontal scale
    // fills the width (720 × 481 / 720 truncates to 480).
    QTest::newRow("rounding makes no bars") << QSize(481, 854) << QSize(720, 1280) << false << QRect(0, 0, 480, 856);
    QTest::newRow("too wide: bars left and right") << QSize(600, 854) << QSize(720, 1280) << false
                                                   << QRect(60, 0, 480, 854);
    QTest::newRow("full screen on its side") << QSize(1920, 1080) << QSize(1280, 720) << true
                                             << QRect(0, 0, 1920, 1080);
    QTest::newRow("full screen upright") << QSize(1920, 1080) << QSize(720, 1280) << true
                                         << QRect(656, 0, 608, 1080);
    QTest::newRow("no quarter turn") << QSize(480, 854) << QSize(0, 0) << false << QRect(0, 0, 0, 0);
}

void TestWindowGeometry::videoLayout()
{
    QFETCH(QSize, room);
    QFETCH(QSize, picture);
    QFETCH(bool, fullScreen);
    QFETCH(QRect, video);
    const VideoLayout layout = layoutVideoRect(room, picture, fullScreen);
    QCOMPARE(QRect(layout.u, layout.v, layout.width, layout.height), video);
}

void TestWindowGeometry::titleItemsHide_data()
{
    QTest::addColumn<double>("displayScale");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("hidden");
    QTest::newRow("room for all") << 1.0 << 524 << 0;
    QTest::newRow("exactly the room needed") << 1.0 << 270 + 42 + 2 << 0;
    QTest::newRow("one pixel short") << 1.0 << 270 + 42 + 1 << 1;
    QTest::newRow("narrowest window") << 1.0 << 204 << 4;
    QTest::newRow("larger display scale") << 1.5 << 524 << 0;
    QTest::newRow("larger display scale, narrow") << 1.5 << 300 << 5;
}

void TestWindowGeometry::titleItemsHide()
{
    QFETCH(double, displayScale);
    QFETCH(int, windowWidth);
    QFETCH(int, hidden);
    QCOMPARE(titleItemsToHide(displayScale, 0, windowWidth, int(42 * displayScale), 1), hidden);
}

void TestWindowGeometry::titleItemsFit_data()
{
    // A 400-pixel window at scale 1: delay text 80, gamepad hidden anyway,
    // pin 31, arrangement hidden anyway, menu, maximize and minimize 31 each.
    const QList<int> items{80, 0, 31, 0, 31, 31, 31};
    QTest::addColumn<int>("fixedNeed");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("hidden");
    QTest::newRow("all fit") << 150 << items << 400 << 0;
    QTest::newRow("exactly the room") << 150 << items << 354 << 0;
    // The delay text goes first; an item hidden anyway still counts.
    QTest::newRow("a pixel short") << 150 << items << 353 << 1;
    QTest::newRow("the pin follows") << 150 << items << 273 << 3;
    QTest::newRow("nothing is enough") << 150 << items << 100 << 7;
    QTest::newRow("no items") << 150 << QList<int>() << 100 << 0;
}

void TestWindowGeometry::titleItemsFit()
{
    QFETCH(int, fixedNeed);
    QFETCH(QList<int>, widths);
    QFETCH(int, room);
    QFETCH(int, hidden);
    QCOMPARE(titleItemsToFit(fixedNeed, widths, room), hidden);
}

void TestWindowGeometry::resolutionList()
{
    bool ok = false;
    const QList<ResolutionInfo> list = parseResolutionList(
        R"({"resolution_info":[{"mode":"0","width":"720","height":"1280","description":"720 x 1280"},)"
        R"({"mode":"1","width":"wide","height":1920,"description":"odd"}]})",
        &ok);
    QVERIFY(ok);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).width, 720);
    QCOMPARE(list.at(0).description, QStringLiteral("720 x 1280"));
    // Numbers are read from strings; anything else is 0.
    QCOMPARE(list.at(1).mode, 1);
    QCOMPARE(list.at(1).width, 0);
    QCOMPARE(list.at(1).height, 0);

    parseResolutionList("Not receive complete result", &ok);
    QVERIFY(!ok);
}

void TestWindowGeometry::windowTurnsAndConsoleOrders()
{
    TempAppFolder folder;
    FakeSystemPlatform platform;
    const double previousScale = gScale;
    gScale = 1.0;
    VMInfo info("a1b2c3d4", "127.0.0.1", 9000, QString(), gScale);
    info.phoneWidth = 720;
    info.phoneHeight = 1280;
    // Small enough for the offscreen screen (800 x 600) to hold it as it is.
    info.sizeFactor = 0.25;
    {
        MainWindow window(nullptr);
        window.adjustWindowGeometry(1);
        QCOMPARE(window.size(), QSize(180 + 44, 320 + 33));
        QCOMPARE(window.windowLayout()->portraitSize(), QSize(180, 320));

        window.clickRotateScreen();
        QCOMPARE(info.orientation, 90.0f);
        QCOMPARE(window.windowLayout()->landscapeSize(), QSize(320, 180));
        QCOMPARE(window.size(), QSize(320 + 44, 180 + 33));
        // Back upright: the size last used upright.
        window.clickRotateScreen();
        QCOMPARE(window.size(), QSize(180 + 44, 320 + 33));

        // The console's order: the height follows the aspect when not given.
        const int planned = window.scaleWindowAndMove(324, 0, 10, 20);
        QCOMPARE(planned, int((324 - 44) / 0.5625 + 33));
        QTRY_COMPARE(window.size(), QSize(324, planned));
        QCOMPARE(window.pos(), QPoint(10, 20));
    }
    gScale = previousScale;
}

QTEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
