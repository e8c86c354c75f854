/*
 * Checks how a phone's position travels between the map page, the program and the phone.
 * Conversions and the command text are tested as plain functions, and the bridge object is called
 * directly. The dialog tests load a page and drive it through JavaScript. The small page written
 * in initTestCase records the calls it gets, so the order and arguments of the program's scripts
 * can be read back; the last test uses the simulator's own map page instead. The global host
 * address decides which page a dialog loads, so a test that changes it puts it back. Each test
 * starts with a new phone record and no stored favourites.
 */
#include "SimulatorProcess.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "database/AppDbManager.h"
#include "media/GeoConvert.h"
#include "media/Gps.h"
#include "media/GpsDialog.h"
#include "media/JsObject.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>
#include <QtTest>

#include <clocale>
#include <memory>

namespace {
// The page contract the program relies on, recording every call it gets, and
// buttons of its own that call the bridge the way the service's page does.
const char kFixturePage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><script>
var calls = [];
var point = {lat: 0, lng: 0};
var map = {centerAndZoom: function (p, zoom) { calls.push(['centre', p.lat, p.lng, zoom]); }};
function initTranslation(text) { calls.push(['translation', typeof text, text]); }
function initFavPosition(text) { calls.push(['favourites', typeof text, text]); }
function showMarker(p) { calls.push(['marker', p.lat, p.lng]); }
function bridgeThere() { return typeof coordinates === 'object' && typeof coordinates.jsCallback === 'function'; }
</script></head><body>map</body></html>
)";

// One position as the bridge hands it to its sender, in degrees after conversion from the map's
// datum. Tests fill it with {lat, lng}, so the order of the two fields matters.
struct Sent
{
    double lat, lng;
};
} // namespace

// The phone's position: the datum conversions, the command that sends it, the
// map page's bridge and what the program hands the page.
class TestGpsDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void conversionsMatchTheReferenceTable_data();
    void conversionsMatchTheReferenceTable();
    void positionCommandUsesADecimalPoint_data();
    void positionCommandUsesADecimalPoint();
    void pickedPointBecomesThePhonesPosition();
    void favouritesFollowTheirType();
    void positionScriptCentresAndListsOwnFavourites();
    void scriptLiteralsCarryHostileTextAsData_data();
    void scriptLiteralsCarryHostileTextAsData();
    void pageGetsTextsCentreAndFavourites();
    void bridgeSurvivesAReload();
    void simulatorMapPageSetsPointsAndKeepsFavourites();

private:
    void loadFixture(GpsDialog &dialog);
    // Runs synchronously in the main frame and returns the value of the script's last expression,
    // so effects of bridge calls can be checked on the next line.
    QVariant run(GpsDialog &dialog, const QString &script)
    {
        return dialog.webView()->page()->mainFrame()->evaluateJavaScript(script);
    }
    // The array crosses as JSON text, which keeps the nesting and number types. On a page that has
    // no calls variable the script fails, the text is empty and the result is an empty array, so
    // this can be polled while a page is still loading.
    QJsonArray calls(GpsDialog &dialog)
    {
        return QJsonDocument::fromJson(run(dialog, "JSON.stringify(calls)").toString().toUtf8()).array();
    }

    std::unique_ptr<TempAppFolder> m_folder;
    QTemporaryDir m_site;
    // Replaced for each test. It is not handed to the bridge or the dialog, yet positions they set
    // show up in it and its id a1b2c3d4 marks the favourites they store.
    std::unique_ptr<VMInfo> m_info;
};

// Lays the page out as map/cn.html below a temporary folder, the path the dialog appends to the
// host address, so a file URL can take the place of the web service. A failed check here makes Qt
// Test skip the test functions.
void TestGpsDialog::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid() && m_site.isValid());
    // Opening a file for writing does not create its folder, so that has to exist first.
    QVERIFY(QDir(m_site.path()).mkpath("map"));
    QFile page(m_site.filePath("map/cn.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(kFixturePage);
    // Closing flushes the buffered text, which must be on disk before a dialog reads the page.
    page.close();
    gHostAddress = QUrl::fromLocalFile(m_site.path()).toString();
}

// Favourites sit in a database shared by the tests, and several of them use the id p1. A leftover
// entry would upset the expected counts and the exact scripts.
void TestGpsDialog::init()
{
    m_info.reset(new VMInfo("a1b2c3d4", "127.0.0.1", 1, QStringLiteral("t"), 1.0));
    AppDbManager *db = AppDbManager::getInstance();
    for (const PositionInfo &info : db->getPositionInfo(QString()))
        db->deletePos(info.pointId);
}

void TestGpsDialog::cleanup()
{
    m_info.reset();
}

// Call this right after constructing a dialog. The load finishes from the event loop, so a spy
// attached now still sees the signal; attached after events have run, it could miss it and time
// out. A failed check leaves only this helper, not the test that called it.
void TestGpsDialog::loadFixture(GpsDialog &dialog)
{
    QSignalSpy loaded(dialog.webView(), &QWebView::loadFinished);
    QVERIFY(loaded.wait(TestWaits::reply));
    QVERIFY(loaded.first().first().toBool());
}

// Each input pair is used twice: as a WGS-84 position for the gcj and bd columns, and as a BD-09
// map point for the back columns. The back values are therefore not the inverse of the bd values
// in the same row.
void TestGpsDialog::conversionsMatchTheReferenceTable_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lng");
    QTest::addColumn<double>("gcjLat");
    QTest::addColumn<double>("gcjLng");
    QTest::addColumn<double>("bdLat");
    QTest::addColumn<double>("bdLng");
    QTest::addColumn<double>("backLat");
    QTest::addColumn<double>("backLng");
    // back: the input read as a map point (BD-09) and converted to WGS-84.
    QTest::newRow("Beijing") << 39.915 << 116.404 << 39.916404282 << 116.410244499 << 39.922699552 << 116.416627244
                             << 39.907253215 << 116.391383700;
    QTest::newRow("Shanghai") << 31.2304 << 121.4737 << 31.228457738 << 121.478223059 << 31.234310594 << 121.484781469
                              << 31.226269837 << 121.462651984;
    QTest::newRow("Shenzhen") << 22.5431 << 114.0579 << 22.540382814 << 114.063013999 << 22.546041559 << 114.069563987
                              << 22.540141563 << 114.046252310;
    // Outside the box only the BD-09 step moves a point.
    QTest::newRow("Paris") << 48.85 << 2.35 << 48.85 << 2.35 << 48.856003883 << 2.356627397 << 48.844002759
                           << 2.343355722;
    // A negative latitude shows that the BD-09 step adds to the signed value: -33.8688 becomes
    // -33.862394736, about 0.0064 further north, and the way back takes it about 0.0065 south.
    QTest::newRow("Sydney") << -33.8688 << 151.2093 << -33.8688 << 151.2093 << -33.862394736 << 151.215870318
                            << -33.875252977 << 151.202718368;
    // China has places at longitude 100 too, so here the latitude alone puts the point outside.
    QTest::newRow("south of the box") << 0.5 << 100.0 << 0.5 << 100.0 << 0.505850087 << 100.006518070 << 0.494054601
                                      << 99.993486347;
}

void TestGpsDialog::conversionsMatchTheReferenceTable()
{
    QFETCH(double, lat);
    QFETCH(double, lng);
    // The table has nine decimals, so its rounding is at most 5e-10 and stays well within 1e-8 of
    // a degree, roughly a millimetre on the ground.
    auto near = [](GeoConvert::LatLng got, double wantLat, double wantLng) {
        return qAbs(got.lat - wantLat) < 1e-8 && qAbs(got.lng - wantLng) < 1e-8;
    };
    const GeoConvert::LatLng gcj = GeoConvert::wgs84ToGcj02(lat, lng);
    QFETCH(double, gcjLat);
    QFETCH(double, gcjLng);
    QFETCH(double, bdLat);
    QFETCH(double, bdLng);
    QFETCH(double, backLat);
    QFETCH(double, backLng);
    QVERIFY2(near(gcj, gcjLat, gcjLng), qPrintable(QStringLiteral("%1 %2").arg(gcj.lat, 0, 'f', 9).arg(gcj.lng, 0, 'f', 9)));
    QVERIFY(near(GeoConvert::wgs84ToBd09(lat, lng), bdLat, bdLng));
    QVERIFY(near(GeoConvert::bd09ToWgs84(lat, lng), backLat, backLng));
    // Outside the box the GCJ-02 columns repeat the input literally, so exact equality tells the
    // rows apart: 48.85 equals 48.85, while 39.915 differs from 39.916404282. A new row inside the
    // box needs a latitude that really shifts.
    QCOMPARE(GeoConvert::outOfChina(lat, lng), gcjLat == lat);
    // A picked point sent back to the map lands close to where it was picked.
    const GeoConvert::LatLng there = GeoConvert::bd09ToWgs84(bdLat, bdLng);
    // Much looser than 1e-8 because the round trip is only approximate; 1e-4 of a degree of
    // latitude is about 11 metres.
    QVERIFY(qAbs(there.lat - lat) < 1e-4 && qAbs(there.lng - lng) < 1e-4);
}

void TestGpsDialog::positionCommandUsesADecimalPoint_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lng");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("default") << Gps::kDefaultLatitude << Gps::kDefaultLongitude
                             << QByteArray("set_gps 39.915000 116.404000");
    QTest::newRow("south west") << -33.8688 << -70.6693 << QByteArray("set_gps -33.868800 -70.669300");
    // Six decimals are sent. 1.23456789 rounds up to 1.234568, and 0.0000004 lies below half of
    // the last place, so it becomes plain zeros and not an exponent.
    QTest::newRow("rounded") << 1.23456789 << 0.0000004 << QByteArray("set_gps 1.234568 0.000000");
}

void TestGpsDialog::positionCommandUsesADecimalPoint()
{
    QFETCH(double, lat);
    QFETCH(double, lng);
    QFETCH(QByteArray, command);
    // A user whose numbers use a decimal comma.
    const QLocale previous;
    // Qt's locale and the C library's are separate settings, and either could bring a comma into
    // formatted numbers, so both are switched.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Null means this locale is not installed. The C setting is then unchanged and needs no
    // restoring, and only the Qt half of the check applies.
    const char *numeric = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QCOMPARE(Gps::positionCommand(lat, lng), command);
    QLocale::setDefault(previous);
    if (numeric)
        std::setlocale(LC_NUMERIC, "C");
}

void TestGpsDialog::pickedPointBecomesThePhonesPosition()
{
    JsObject bridge;
    QList<Sent> sent;
    // Takes the place of sending to the phone. The bridge calls it before jsCallback returns, so
    // no event loop has to run before the list is read.
    bridge.setPositionSender([&sent](double lat, double lng) { sent.append({lat, lng}); });
    // The third argument differs between the two calls, and the expected positions do not depend
    // on it.
    bridge.jsCallback(39.922699552, 116.416627244, 123);
    bridge.jsCallback(48.856003883, 2.356627397, 0);
    QCOMPARE(sent.size(), 2);
    const GeoConvert::LatLng beijing = GeoConvert::bd09ToWgs84(39.922699552, 116.416627244);
    // The phone hears the doubles; the stored copy is their float.
    QCOMPARE(sent.at(0).lat, beijing.lat);
    QCOMPARE(sent.at(0).lng, beijing.lng);
    // Outside the box the map's point comes back where the phone's was.
    QVERIFY(qAbs(sent.at(1).lat - 48.85) < 1e-5 && qAbs(sent.at(1).lng - 2.35) < 1e-5);
    // The stored copy is narrower than what was sent: near 48.85 neighbouring floats are about
    // 4e-6 of a degree apart. The expected value is narrowed the same way before comparing.
    QCOMPARE(m_info->gpsLatitude.load(), float(sent.at(1).lat));
    QCOMPARE(m_info->gpsLongitude.load(), float(sent.at(1).lng));
    QCOMPARE(Gps::instance()->latitude(), double(float(sent.at(1).lat)));
}

// The type selects the action: 0 stores a favourite, 1 changes the one with that id, and both 2
// and -1 delete it. The page gives no phone id; the bridge adds the current phone's.
void TestGpsDialog::favouritesFollowTheirType()
{
    JsObject bridge;
    AppDbManager *db = AppDbManager::getInstance();
    // Fifteen significant digits are just enough to show 116.416627244987 in full, so a coordinate
    // that went through a float would be noticed, while 5.5 still prints short.
    auto summary = [db] {
        QStringList out;
        for (const PositionInfo &info : db->getPositionInfo(QString()))
            out << QStringLiteral("%1/%2/%3/%4/%5").arg(info.pointId, info.vmName, info.posName).arg(info.lat, 0, 'g', 15).arg(info.lng, 0, 'g', 15);
        return out;
    };
    bridge.posCallback(0, "p1", "Home", 39.922699552123, 116.416627244987);
    bridge.posCallback(0, "p2", "Work", 1.5, 2.5);
    // Changing an id that is not stored changes nothing.
    bridge.posCallback(1, "p9", "Nowhere", 3, 4);
    bridge.posCallback(1, "p2", "Office", 5.5, 6.5);
    QCOMPARE(summary(), (QStringList{"p1/a1b2c3d4/Home/39.922699552123/116.416627244987",
                                     "p2/a1b2c3d4/Office/5.5/6.5"}));
    // The page's numbers are kept as they came, not converted.
    QCOMPARE(db->getPositionInfo("a1b2c3d4").value(0).lat, 39.922699552123);
    for (int type : {2, -1}) {
        bridge.posCallback(type, type == 2 ? "p1" : "p2", QString(), 0, 0);
    }
    QVERIFY(summary().isEmpty());
}

void TestGpsDialog::positionScriptCentresAndListsOwnFavourites()
{
    // No answer from the phone: the default, converted for the map.
    Gps::instance()->loadPosition();
    // The default passes through the float storage before it is converted: 39.915 becomes about
    // 39.9150009 and 116.404 about 116.4039993. Converting the plain doubles could change the
    // sixth decimal and break the exact string comparison.
    const GeoConvert::LatLng centre = GeoConvert::wgs84ToBd09(double(float(39.915)), double(float(116.404)));
    const QString expectedCentre = QStringLiteral("point.lat = %1;point.lng = %2;map.centerAndZoom(point, 11);showMarker(point);")
                                       .arg(centre.lat, 0, 'f', 6)
                                       .arg(centre.lng, 0, 'f', 6);
    QCOMPARE(GpsDialog::positionScript(), expectedCentre);
    // Another phone's favourites leave the script without any.
    AppDbManager::getInstance()->insertPos({"x1", "othervm1", "Theirs", 1, 2});
    QCOMPARE(GpsDialog::positionScript(), expectedCentre);
    AppDbManager::getInstance()->insertPos({"p1", "a1b2c3d4", "Mine", 3.25, 4.5});
    // The list follows the centring part, and that part is the same with or without favourites.
    QVERIFY(GpsDialog::positionScript().startsWith(expectedCentre + "var jsondata = '"));
    QVERIFY(GpsDialog::positionScript().endsWith("';initFavPosition(jsondata);"));
    QVERIFY(!GpsDialog::positionScript().contains("Theirs"));
}

void TestGpsDialog::scriptLiteralsCarryHostileTextAsData_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("Tom's \"place\"');coordinates.jsCallback(1,2,3);('");
    // The last backslash would escape the closing quote if it were copied unchanged.
    QTest::newRow("backslashes") << QStringLiteral("a\\'b\\\\c\\");
    // An HTML parser ends a script element at this tag even in the middle of a JavaScript string.
    QTest::newRow("script end") << QStringLiteral("</script><script>alert(1)</script>");
    // U+2028 and U+2029 count as line ends in JavaScript, and older engines do not accept them
    // inside a string literal.
    QTest::newRow("line breaks") << QStringLiteral("one\ntwo\r\nthree\u2028four\u2029five");
    QTest::newRow("other scripts") << QStringLiteral("北京 — café 🙂");
}

void TestGpsDialog::scriptLiteralsCarryHostileTextAsData()
{
    QFETCH(QString, text);
    const QString literal = GpsDialog::scriptStringLiteral(text);
    // Without the two delimiters, no single quote may remain at all. Even a backslash before a
    // quote would fail the loop below, so a quote has to be written as a character code.
    const QString inner = literal.mid(1, literal.size() - 2);
    QVERIFY(literal.startsWith('\'') && literal.endsWith('\''));
    for (const QString &bad : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("</"), QStringLiteral("'"),
                               QStringLiteral("\u2028"), QStringLiteral("\u2029")})
        QVERIFY2(!inner.contains(bad), qPrintable(inner));
    QWebPage page;
    // Shows that the escapes decode to the same text. A literal that does not parse gives an
    // invalid value, whose empty string differs from every row.
    const QVariant back = page.mainFrame()->evaluateJavaScript(QStringLiteral("var t = %1; t").arg(literal));
    QCOMPARE(back.toString(), text);
}

void TestGpsDialog::pageGetsTextsCentreAndFavourites()
{
    const QString hostile = QStringLiteral("Tom's \"place\"\\ </script>\nnext');coordinates.posCallback(2,'p1','',0,0);('");
    // If the name broke out of its string, the posCallback inside it would delete this very entry;
    // the count checked further down would then be 0 and not 1.
    AppDbManager::getInstance()->insertPos({"p1", "a1b2c3d4", hostile, 39.9, 116.4});
    m_info->gpsLatitude = 31.2304f;
    m_info->gpsLongitude = 121.4737f;
    GpsDialog dialog(nullptr);
    QVERIFY(!dialog.webView()->settings()->testAttribute(QWebSettings::PluginsEnabled));
    QVERIFY(!QWebSettings::globalSettings()->testAttribute(QWebSettings::PluginsEnabled));
    QCOMPARE(dialog.webView()->url(), QUrl(gHostAddress + "/map/cn.html?system=windows"));
    loadFixture(dialog);
    // The scripts may arrive after the load has finished, hence the polling. The four calls are
    // translation, centre, marker and favourites, and the indexes below rely on that order.
    QTRY_COMPARE_WITH_TIMEOUT(calls(dialog).size(), 4, TestWaits::reply);
    const QJsonArray got = calls(dialog);

    QCOMPARE(got.at(0).toArray().at(0).toString(), QStringLiteral("translation"));
    // The page is given JSON text to parse itself, not an object.
    QCOMPARE(got.at(0).toArray().at(1).toString(), QStringLiteral("string"));
    const QJsonObject texts = QJsonDocument::fromJson(got.at(0).toArray().at(2).toString().toUtf8()).object();
    QCOMPARE(texts.size(), 12);
    QCOMPARE(texts.value("ok").toString(), QStringLiteral("GPS_Confirm"));
    QCOMPARE(texts.value("autocomplete").toString(), QStringLiteral("GPS_EditLocation"));

    const GeoConvert::LatLng centre = GeoConvert::wgs84ToBd09(double(31.2304f), double(121.4737f));
    const QJsonArray centred = got.at(1).toArray();
    QCOMPARE(centred.at(0).toString(), QStringLiteral("centre"));
    // The script carries six decimals, so rounding can move each value by up to 5e-7.
    QVERIFY(qAbs(centred.at(1).toDouble() - centre.lat) < 1e-6 && qAbs(centred.at(2).toDouble() - centre.lng) < 1e-6);
    QCOMPARE(centred.at(3).toInt(), 11);
    QCOMPARE(got.at(2).toArray().at(0).toString(), QStringLiteral("marker"));

    // The stored name reaches the page as data, exactly, and runs nothing.
    const QJsonArray favourites = got.at(3).toArray();
    QCOMPARE(favourites.at(0).toString(), QStringLiteral("favourites"));
    const QJsonArray list = QJsonDocument::fromJson(favourites.at(2).toString().toUtf8()).array();
    QCOMPARE(list.size(), 1);
    const QJsonObject favourite = list.at(0).toObject();
    QCOMPARE(favourite.value("id").toString(), QStringLiteral("p1"));
    QCOMPARE(favourite.value("name").toString(), hostile);
    QCOMPARE(favourite.value("vmname").toString(), QStringLiteral("a1b2c3d4"));
    QCOMPARE(favourite.value("lat").toDouble(), 39.9);
    QCOMPARE(favourite.value("lng").toDouble(), 116.4);
    QCOMPARE(AppDbManager::getInstance()->getPositionInfo("a1b2c3d4").size(), 1);

    // The page's own calls through the bridge.
    QList<Sent> sent;
    dialog.bridge()->setPositionSender([&sent](double lat, double lng) { sent.append({lat, lng}); });
    run(dialog, "coordinates.jsCallback(48.856003883, 2.356627397, 0)");
    QCOMPARE(sent.size(), 1);
    QVERIFY(qAbs(sent.at(0).lat - 48.85) < 1e-5 && qAbs(sent.at(0).lng - 2.35) < 1e-5);
    run(dialog, "coordinates.posCallback(0, 'p7', 'Café', 1.125, 2.75)");
    QCOMPARE(AppDbManager::getInstance()->getPositionInfo("a1b2c3d4").size(), 2);
    // The dialog is never shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() tells whether the overlay would appear together with the dialog.
    QVERIFY(!dialog.waitingOverlay()->isVisibleTo(&dialog));
    run(dialog, "coordinates.showWaiting(true)");
    QVERIFY(dialog.waitingOverlay()->isVisibleTo(&dialog));
    // The box takes the middle third in both directions, in whole pixels: a width of 400 gives a
    // left edge and a width of 133.
    QCOMPARE(dialog.waitingBox()->geometry(),
             QRect(dialog.width() / 3, dialog.height() / 3, dialog.width() / 3, dialog.height() / 3));
    run(dialog, "coordinates.showWaiting(false)");
    QVERIFY(!dialog.waitingOverlay()->isVisibleTo(&dialog));
}

void TestGpsDialog::bridgeSurvivesAReload()
{
    GpsDialog dialog(nullptr);
    loadFixture(dialog);
    QVERIFY(run(dialog, "bridgeThere()").toBool());
    // A new document clears the window object: the bridge is there again.
    QSignalSpy reloaded(dialog.webView(), &QWebView::loadFinished);
    dialog.webView()->reload();
    QVERIFY(reloaded.wait(TestWaits::reply));
    QVERIFY(run(dialog, "bridgeThere()").toBool());
    // A page that did not load still gets the scripts, which then do nothing.
    gHostAddress = QUrl::fromLocalFile(m_site.filePath("missing")).toString();
    // Builds the address again from the global one, so the change takes effect without a new
    // dialog. The load ends later, from the event loop, which is why the spy can be attached
    // afterwards.
    dialog.onReloadMap();
    QSignalSpy failed(dialog.webView(), &QWebView::loadFinished);
    QVERIFY(failed.wait(TestWaits::reply));
    const QString fixture = QUrl::fromLocalFile(m_site.path()).toString();
    gHostAddress = fixture;
    // The fixture's variable is gone, which proves that the old page is no longer there to answer.
    QVERIFY(!run(dialog, "typeof calls === 'object'").toBool());
    dialog.onReloadMap();
    QSignalSpy again(dialog.webView(), &QWebView::loadFinished);
    QVERIFY(again.wait(TestWaits::reply));
    QVERIFY(run(dialog, "bridgeThere()").toBool());
    // Translation, centre and marker make three; no favourites are stored here, so a fourth call
    // is not required.
    QTRY_VERIFY_WITH_TIMEOUT(calls(dialog).size() >= 3, TestWaits::reply);
}

void TestGpsDialog::simulatorMapPageSetsPointsAndKeepsFavourites()
{
    SimulatorProcess simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    const QString hostile = QStringLiteral("<b>bold</b> & 'quoted' \"name\"");
    AppDbManager::getInstance()->insertPos({"f1", "a1b2c3d4", hostile, 39.93, 116.42});
    const QString fixture = gHostAddress;
    // The dialog takes the address while it is constructed, so the global one is switched just
    // around that line and the other tests keep the fixture.
    gHostAddress = simulator.webAddress();
    GpsDialog dialog(nullptr);
    gHostAddress = fixture;
    dialog.show();
    loadFixture(dialog);
    QList<Sent> sent;
    dialog.bridge()->setPositionSender([&sent](double lat, double lng) { sent.append({lat, lng}); });

    // Centred on the phone's position and showing the kept place by its name, as text.
    const GeoConvert::LatLng centre = GeoConvert::wgs84ToBd09(double(m_info->gpsLatitude.load()),
                                                              double(m_info->gpsLongitude.load()));
    QTRY_VERIFY_WITH_TIMEOUT(run(dialog, "document.getElementById('favs').children.length").toInt() == 1,
                             TestWaits::reply);
    QVERIFY(qAbs(run(dialog, "point.lat").toDouble() - centre.lat) < 1e-6);
    // The entry's text goes on after the name, so only the leading part is compared.
    QCOMPARE(run(dialog, "document.getElementById('favs').textContent").toString().left(hostile.size()), hostile);
    // The name contains a b tag; no such element in the list means it was inserted as text and not
    // parsed as markup.
    QCOMPARE(run(dialog, "document.getElementById('favs').getElementsByTagName('b').length").toInt(), 0);

    // A click on the grid picks a point; "here" places the phone there.
    run(dialog, "canvas.onclick({offsetX: canvas.width / 2 + 100, offsetY: canvas.height / 2 - 40})");
    run(dialog, "document.getElementById('here').click()");
    QCOMPARE(sent.size(), 1);
    const double step = run(dialog, "step").toDouble();
    QVERIFY(step > 0);
    // Step is the number of degrees per pixel. The click lies 100 pixels right of the middle,
    // which adds 100 steps of longitude, and 40 pixels above it, which adds 40 steps of latitude
    // because y grows downwards.
    const GeoConvert::LatLng picked = GeoConvert::bd09ToWgs84(centre.lat + 40 * step, centre.lng + 100 * step);
    QVERIFY(qAbs(sent.at(0).lat - picked.lat) < 1e-5 && qAbs(sent.at(0).lng - picked.lng) < 1e-5);
    QVERIFY(!dialog.waitingOverlay()->isVisibleTo(&dialog));

    // The star keeps the point under the typed name; × removes the first place.
    run(dialog, "document.getElementById('name').value = 'Office'; document.getElementById('fav').click()");
    QStringList names;
    for (const PositionInfo &info : AppDbManager::getInstance()->getPositionInfo("a1b2c3d4"))
        names << info.posName;
    QCOMPARE(names, (QStringList{hostile, "Office"}));
    // A real confirm() would open a modal box and hold up the test, so the page gets one that
    // agrees at once. The first button in the list belongs to the first place, leaving Office.
    run(dialog, "window.confirm = function () { return true; };"
                "document.getElementById('favs').getElementsByTagName('button')[0].click()");
    QCOMPARE(AppDbManager::getInstance()->getPositionInfo("a1b2c3d4").size(), 1);
    QCOMPARE(AppDbManager::getInstance()->getPositionInfo("a1b2c3d4").value(0).posName, QStringLiteral("Office"));
}

// Widgets and the web view need a full QApplication, which this macro creates. The moc include
// below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestGpsDialog)
#include "tst_gpsdialog.moc"
