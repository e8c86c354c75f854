/*
 * Checks that the theme resources linked into the test program are complete and fit together.
 * Colours are read through the RodeResourceConfig singleton, which initTestCase loads before the
 * other slots run. Style sheets pass through getFinalQss, and the result is searched for leftover
 * placeholders and for picture paths that lead nowhere. Pictures are compared across the scale
 * folders by relative name, and the names used in product sources are looked up there too. Scans
 * are checked for known entries or a least count, so an empty one cannot pass.
 */
#include "ProductSources.h"
#include "config/RodeResourceConfig.h"
#include "util/UiHelpers.h"
#include "widgets/QssTheme.h"

#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

// The theme compiled into every program: colours, per-scale style sheets and pictures.
class TestTheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void colourTable();
    void colourValuesThatSetTheLook_data();
    void colourValuesThatSetTheLook();
    void styleSheetsResolve_data();
    void styleSheetsResolve();
    void picturesAtEveryScale();
    void everyPictureTheCodeNames();
    void payTypeTilesCarryTheirName();
};

namespace {
const QStringList kScales{"1", "1.25", "1.5", "2", "3"};
}

void TestTheme::initTestCase()
{
    RodeResourceConfig::getInstance()->init(QStringLiteral(":/Default_resource_config.ini"));
}

void TestTheme::colourTable()
{
    const QStringList keys = RodeResourceConfig::getInstance()->getAllKeys("QssColor");
    // The exact count makes an added or dropped colour show up here, so a change to the QssColor
    // section has to change this number too.
    QCOMPARE(keys.size(), 97);
    for (const QString &key : keys) {
        const QString value = RodeResourceConfig::getInstance()->getConfig("QssColor", key).toString();
        // Anchoring makes the whole value match: six hex digits, then optionally a colon and two
        // more. 0eb493:c0 passes, #0eb493 and 0eb493:c fail.
        static const QRegularExpression colour(QRegularExpression::anchoredPattern("[0-9A-Fa-f]{6}(:[0-9A-Fa-f]{2})?"));
        QVERIFY2(colour.match(value).hasMatch(),
                 qPrintable(key + "=" + value));
    }
    for (const char *key : {"btnB_normal_color2", "payment_background_color", "msgbox_shadow_color",
                            "keymapping_settingmode_simutrack_color", "Abtn_hover_stroke_color", "popup_black_color"})
        QVERIFY2(keys.contains(key), key);
}

void TestTheme::colourValuesThatSetTheLook_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QList<QPair<QString, QString>> table{
        {"white_color", "ffffff"}, {"black_color", "000000"}, {"null_color", "000000:00"},
        {"transparent_black_color", "000000:80"}, {"t0_color", "005AA8"}, {"text_theme_color", "005AA8"},
        {"controls_theme_color", "005AA8"}, {"btn_theme_normal_color", "005AA8"},
        {"text_select_backcolor", "005AA8"}, {"dialog_border_color", "466E8C"}, {"t1_color", "FFFFFF"},
        {"t2_color", "F8F8F8"}, {"text_color", "111111"}, {"text_color2", "333333"},
        {"text_disabled_color", "AAAAAA"}, {"warning_color", "FF5E00"}, {"error_color", "FF2C5E"},
        {"separate_line_color", "DEDEDE"}, {"close_button_hover_color", "ff006f"},
        {"btn_normal_color", "DDDDDD"}, {"btn_theme_hover_color", "0F83DB"},
        {"btn_theme_pressed_color", "004D8F"}, {"msgbox_shadow_color", "0eb493:c0"},
        {"count_down_time_background_color", "005AA8:0F"}};
    for (const auto &row : table)
        QTest::newRow(qPrintable(row.first)) << row.first << row.second;
}

void TestTheme::colourValuesThatSetTheLook()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    // Case is levelled on both sides because the table mixes ff006f with FFFFFF; only the digits
    // count.
    QCOMPARE(RodeResourceConfig::getInstance()->getConfig("QssColor", key).toString().toLower(), value.toLower());
}

void TestTheme::styleSheetsResolve_data()
{
    QTest::addColumn<QString>("scale");
    for (const QString &scale : kScales)
        QTest::newRow(qPrintable(scale + "x")) << scale;
}

void TestTheme::styleSheetsResolve()
{
    QFETCH(QString, scale);
    QFile file(QStringLiteral(":/Default_%1x/themes/style.css").arg(scale));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString final = getFinalQss(QString::fromUtf8(file.readAll()));
    // A $(name) left after getFinalQss has no colour in the theme; the first one found goes into
    // the failure message.
    const auto unresolved = QRegularExpression(QStringLiteral("\\$\\([^)]*\\)")).match(final);
    QVERIFY2(!unresolved.hasMatch(), qPrintable("no theme colour for " + unresolved.captured(0)));
    QVERIFY(!final.contains("{px:"));
    QVERIFY(!final.contains("{scale}"));
    static const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    int urls = 0;
    for (auto it = url.globalMatch(final); it.hasNext(); ++urls) {
        const QString path = it.next().captured(1);
        // A path into another scale's folder would still exist, so the prefix is checked apart
        // from existence: the 2x sheet may only use :/Default_2x/.
        QVERIFY2(path.startsWith(QStringLiteral(":/Default_%1x/").arg(scale)), qPrintable(path));
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }
    // Without a least count, a sheet whose url() entries vanished would skip the loop and pass.
    QVERIFY(urls > 10);
}

void TestTheme::picturesAtEveryScale()
{
    QStringList names;
    // The 1x folder supplies both the names and the base sizes for the comparison below;
    // subfolders stay part of the name.
    const QDir folder(QStringLiteral(":/Default_1x"));
    QDirIterator it(folder.path(), {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << folder.relativeFilePath(it.next());
    for (const char *named : {"msg_info.png", "msg_warning.png", "msg_error.png", "progress.png", "up.png",
                              "down.png", "toolbar_28/home_b.png"})
        QVERIFY2(names.contains(named), named);
    QCOMPARE(QImage(":/Default_1x/msg_info.png").size(), QSize(32, 32));
    // Pictures drawn from svg/unscaled/ keep their pixel size at every scale.
    QStringList unscaled;
    const QDir unscaledFolder(QStringLiteral(DEVOD_SOURCE_DIR "/resources/theme/svg/unscaled"));
    QDirIterator svgs(unscaledFolder.path(), {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
    while (svgs.hasNext()) {
        const QString svg = unscaledFolder.relativeFilePath(svgs.next());
        // Cuts the four characters of .svg, so keymapping/circle.svg is matched as
        // keymapping/circle.png.
        unscaled << svg.left(svg.size() - 4) + QStringLiteral(".png");
    }
    QVERIFY(unscaled.contains("keymapping/circle.png"));
    QCOMPARE(QImage(":/Default_3x/keymapping/circle.png").size(), QSize(52, 52));
    for (const QString &name : qAsConst(names)) {
        const QSize base = QImage(":/Default_1x/" + name).size();
        for (const QString &scale : kScales) {
            const QImage image(QStringLiteral(":/Default_%1x/%2").arg(scale, name));
            const double s = unscaled.contains(name) ? 1.0 : scale.toDouble();
            QVERIFY2(!image.isNull(), qPrintable(scale + "x/" + name));
            // int() drops the fraction: a picture 15 pixels wide at 1x must be 18 wide at 1.25x
            // (18.75), not 19. Unscaled pictures use the factor 1 and must equal their 1x size.
            QCOMPARE(image.size(), QSize(int(base.width() * s), int(base.height() * s)));
        }
    }
}

// Code names a picture by its short path (":/menu_adb.png") and looks it up in
// the folder of the display scale; a name the theme lacks draws nothing.
void TestTheme::everyPictureTheCodeNames()
{
    // Matches only a whole quoted literal ending in .png or .gif, so a path put together at run
    // time is not collected.
    static const QRegularExpression named(QStringLiteral("\":/([A-Za-z0-9_./-]+\\.(?:png|gif))\""));
    QMap<QString, QString> pictures; // name, first file naming it
    for (const ProductSource &source : productSources()) {
        for (auto m = named.globalMatch(source.text); m.hasNext();)
            pictures.insert(m.next().captured(1), source.relativePath);
    }
    for (const char *known : {"msg_info.png", "menu_adb.png", "Avatar_main.png", "progressbar.gif"})
        QVERIFY2(pictures.contains(known), known);
    QStringList missing;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        for (const QString &scale : kScales) {
            const QString path = QStringLiteral(":/Default_%1x/%2").arg(scale, it.key());
            if (!QFile::exists(path))
                missing << path + QStringLiteral(" (") + it.value() + QLatin1Char(')');
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the theme:\n  ") + missing.join("\n  ")));
}

// The pay-type buttons are their pictures alone: right of the logo each
// state shows the pay type's name in neutral grey text, at every scale.
void TestTheme::payTypeTilesCarryTheirName()
{
    for (const char *name : {"pay_wechat", "pay_zfb"}) {
        for (const char *state : {"", "_hover", "_pressed", "_disabled"}) {
            for (const QString &scale : kScales) {
                const QString path = QStringLiteral(":/Default_%1x/%2%3.png").arg(scale, name, state);
                const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
                QVERIFY2(!image.isNull(), qPrintable(path));
                int textPixels = 0;
                for (int y = 0; y < image.height(); ++y) {
                    // Starting two fifths across leaves the logo out: in a picture 100 wide,
                    // columns 40 to 99 are looked at.
                    for (int x = image.width() * 2 / 5; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        const int high = qMax(c.red(), qMax(c.green(), c.blue()));
                        const int low = qMin(c.red(), qMin(c.green(), c.blue()));
                        // Counts a pixel that is fully opaque, below 190 in its brightest channel
                        // and nearly without hue. Grey 120,120,120 counts; the blue 0,90,168 does
                        // not, its channels being 168 apart.
                        textPixels += c.alpha() == 255 && high < 190 && high - low < 16;
                    }
                }
                const double s = scale.toDouble();
                // Text covers an area, so the bar to exceed grows with the square of the scale: 40
                // at 1x, 90 at 1.5x, 360 at 3x.
                QVERIFY2(textPixels > 40 * s * s, qPrintable(path + QStringLiteral(": %1").arg(textPixels)));
            }
        }
    }
}

// QImage needs no window system, so a plain core application is enough.
QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
