/*
 * Feeds decideStartupGeometry one set of inputs per row and compares rotation, size and scale with
 * expected values. The rows mostly grow out of one another: a complete saved geometry comes first,
 * and copies of it change one field at a time, so a differing result is due to that field.
 */
#include "startup/StartupGeometry.h"

#include <QtTest>

Q_DECLARE_METATYPE(StartupGeometryInput)

// How the start-up sizes and turns the phone picture.
class TestStartupGeometry : public QObject
{
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
};

void TestStartupGeometry::decide_data()
{
    QTest::addColumn<StartupGeometryInput>("in");
    QTest::addColumn<float>("rotation");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("scale");

    // With these values the saved geometry wins: 270 comes from lastOrientation although
    // orientation is 1, and 50 percent becomes a scale of 0.5.
    StartupGeometryInput saved;
    saved.orientation = 1;
    saved.saveWindowSize = true;
    saved.lastWidth = 900;
    saved.lastHeight = 1600;
    saved.lastScalePercent = 50;
    saved.lastOrientation = 270;
    saved.resWidth = 1080;
    saved.resHeight = 1920;
    QTest::newRow("saved geometry") << saved << 270.0f << 900 << 1600 << 0.5;

    StartupGeometryInput forced = saved;
    forced.orientationPreference = 2;
    QTest::newRow("forced 90 ignores the saved geometry") << forced << 90.0f << 1080 << 1920 << 480.0 / 1080;

    // Without a usable scale the whole saved geometry is passed over, size and turn included:
    // orientation 1 gives 90 degrees, and 480 / 1080 gives about 0.44.
    StartupGeometryInput noScale = saved;
    noScale.lastScalePercent = 0;
    QTest::newRow("saved scale 0 uses the resolution") << noScale << 90.0f << 1080 << 1920 << 480.0 / 1080;

    StartupGeometryInput small = noScale;
    small.presetMode = 1;
    QTest::newRow("small preset") << small << 90.0f << 1080 << 1920 << 320.0 / 1080;

    StartupGeometryInput custom;
    custom.presetMode = 2;
    custom.presetWidth = 0;
    custom.presetHeight = 800;
    QTest::newRow("custom preset width 0 becomes 1") << custom << 0.0f << 1 << 800 << 1.0;

    // Preference 1 holds the picture at 0 degrees although orientation is 3.
    StartupGeometryInput halfRes;
    halfRes.resWidth = 1080;
    halfRes.orientationPreference = 1;
    halfRes.orientation = 3;
    QTest::newRow("resolution height 0 keeps the record") << halfRes << 0.0f << 720 << 1280 << 480.0 / 720;
}

void TestStartupGeometry::decide()
{
    QFETCH(StartupGeometryInput, in);
    StartupGeometry record;
    // The row with resolution height 0 expects this scale back unchanged.
    record.scale = 480.0 / 720;
    const StartupGeometry out = decideStartupGeometry(in, record);
    QTEST(out.rotation, "rotation");
    QTEST(out.width, "width");
    QTEST(out.height, "height");
    QTEST(out.scale, "scale");
}

QTEST_GUILESS_MAIN(TestStartupGeometry)
#include "tst_startupgeometry.moc"
