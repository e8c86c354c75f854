/*
 * Checks how style sheets get their theme colours and picture paths, and how a button's icon
 * follows the mouse and the button's state. initTestCase() writes a small theme and four pictures
 * into a temporary folder and loads the theme into the shared RodeResourceConfig, so it must run
 * before the other tests. The button tests register those pictures with the shared
 * ButtonHoverWatcher, send events straight to a button, and read back the icon size and the
 * "iconname" property.
 */
#include "config/RodeResourceConfig.h"
#include "widgets/ButtonHoverWatcher.h"
#include "widgets/QssTheme.h"

#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestQssTheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void coloursAndPaths_data();
    void coloursAndPaths();
    void hoverPressLeave();
    void disabledIgnoresMouseUntilEnabled();
    void checkedButtonAndToggledHandler();
    void missingPictureGivesEmptyIcon();

private:
    QString picture(const QString &name, QColor colour, int side);
    // The watcher records the path of a picture it shows in this dynamic property; the toggled
    // handler is an exception, see checkedButtonAndToggledHandler().
    QString iconName(QPushButton &button) { return button.property("iconname").toString(); }
    // Must outlive the tests: the pictures are passed on as paths, and the folder is deleted
    // together with this object.
    QTemporaryDir m_dir;
    QString m_normal, m_hover, m_pressed, m_disabled;
};

QString TestQssTheme::picture(const QString &name, QColor colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = m_dir.filePath(name);
    image.save(path);
    return path;
}

void TestQssTheme::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile ini(m_dir.filePath("theme.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[QssColor]\nt0_color=005AA8\nshadow_color=000000:80\nbroken_color=00:11:22\n");
    // Closing flushes the text to disk; init() gets just the file's name and would otherwise find
    // it unfinished.
    ini.close();
    RodeResourceConfig::getInstance()->init(ini.fileName());
    // Each picture has its own side length, 10 to 13, so an icon size alone tells which one is
    // showing.
    m_normal = picture("normal.png", Qt::white, 10);
    m_hover = picture("hover.png", Qt::blue, 11);
    m_pressed = picture("pressed.png", Qt::darkBlue, 12);
    m_disabled = picture("disabled.png", Qt::gray, 13);
}

void TestQssTheme::cleanupTestCase()
{
    // The config object outlives this class, so it is turned away from theme.ini before the folder
    // goes.
    RodeResourceConfig::getInstance()->init(QString());
}

void TestQssTheme::coloursAndPaths_data()
{
    QTest::addColumn<QString>("qss");
    QTest::addColumn<QString>("expected");
    // Keys match whatever their case, and the hex pairs become decimals: 00, 5A, A8 give 0, 90,
    // 168.
    QTest::newRow("upper-case key") << "color: $(T0_COLOR);" << "color: rgb(0, 90, 168);";
    // The part after the colon is a hex alpha, 80 = 128, and turns rgb into rgba. Both uses in the
    // sheet must be replaced.
    QTest::newRow("alpha") << "a{b: $(shadow_color)} c{d: $(shadow_color)}"
                           << "a{b: rgba(0, 0, 0, 128)} c{d: rgba(0, 0, 0, 128)}";
    // An unknown key keeps its placeholder, while a known key whose value can't be read, here
    // three parts, leaves nothing in its place.
    QTest::newRow("unknown key stays") << "color: $(no_such_color);" << "color: $(no_such_color);";
    QTest::newRow("bad value vanishes") << "color: $(broken_color);" << "color: ;";
    QTest::newRow("short path") << "image: url(:/1x/close.png);" << "image: url(:/Default_1x/close.png);";
    // The prefix is added without looking for an earlier one, so a sheet must pass through
    // getFinalQss() just once.
    QTest::newRow("already long path") << "url(:/Default_1x/a.png)" << "url(:/Default_Default_1x/a.png)";
}

void TestQssTheme::coloursAndPaths()
{
    QFETCH(QString, qss);
    QFETCH(QString, expected);
    QCOMPARE(getFinalQss(qss), expected);
}

void TestQssTheme::hoverPressLeave()
{
    QPushButton button;
    button.resize(40, 40);
    ButtonHoverWatcher::get()->registerIcon(&button, m_normal, m_hover, m_pressed, m_disabled);
    // Registering shows the normal picture at once, before any event, and the icon takes the
    // picture's own size.
    QCOMPARE(button.iconSize(), QSize(10, 10));

    // sendEvent() delivers before it returns, so the result can be checked without showing the
    // button or running an event loop.
    QHoverEvent move(QEvent::HoverMove, QPointF(5, 5), QPointF(4, 4));
    QApplication::sendEvent(&button, &move);
    QCOMPARE(iconName(button), m_hover);
    QCOMPARE(button.iconSize(), QSize(11, 11));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QCOMPARE(iconName(button), m_pressed);

    // A release alone changes nothing.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
    QCOMPARE(iconName(button), m_pressed);

    // Leaving is what ends the pressed picture, and it goes straight back to normal without
    // passing through hover.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QCOMPARE(iconName(button), m_normal);
}

void TestQssTheme::disabledIgnoresMouseUntilEnabled()
{
    QPushButton button;
    button.setEnabled(false);
    ButtonHoverWatcher::get()->registerIcon(&button, m_normal, m_hover, m_pressed, m_disabled);
    // The state at registration counts: 13 is the disabled picture, not the normal one.
    QCOMPARE(button.iconSize(), QSize(13, 13));
    // Toggling there and back makes the name below come from a change of state, not just from the
    // registration.
    button.setEnabled(true);
    button.setEnabled(false);
    QCOMPARE(iconName(button), m_disabled);
    QHoverEvent move(QEvent::HoverMove, QPointF(5, 5), QPointF(4, 4));
    QApplication::sendEvent(&button, &move);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QCOMPARE(iconName(button), m_disabled);
    button.setEnabled(true);
    // The hover and press sent while disabled are not remembered: enabling gives the normal
    // picture.
    QCOMPARE(iconName(button), m_normal);
}

void TestQssTheme::checkedButtonAndToggledHandler()
{
    QPushButton button;
    button.setCheckable(true);
    const QString otherNormal = picture("other.png", Qt::red, 20);
    auto *watcher = ButtonHoverWatcher::get();
    watcher->registerIcon(&button, m_normal, m_hover, m_pressed, m_disabled);
    watcher->registerIcon(&button, otherNormal, m_hover, m_pressed, m_disabled);
    // The second registration's picture shows at once, although the toggled handler stays with the
    // first one, as seen below.
    QCOMPARE(button.iconSize(), QSize(20, 20));

    button.setChecked(true);
    // While the button is checked, a hover must give the pressed picture instead of the hover one.
    QHoverEvent move(QEvent::HoverMove, QPointF(5, 5), QPointF(4, 4));
    QApplication::sendEvent(&button, &move);
    QCOMPARE(iconName(button), m_pressed);

    // One handler, with the first registration's normal picture; it leaves
    // "iconname" alone, so a later press keeps the normal picture showing.
    button.setChecked(false);
    QCOMPARE(button.iconSize(), QSize(10, 10));
    QCOMPARE(iconName(button), m_pressed);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    // The press asks for the picture "iconname" already holds, so nothing is redrawn; a redraw
    // would give 12.
    QCOMPARE(button.iconSize(), QSize(10, 10));
}

void TestQssTheme::missingPictureGivesEmptyIcon()
{
    QPushButton button;
    ButtonHoverWatcher::get()->updateImage(&button, m_dir.filePath("missing.png"));
    // A file that can't be loaded clears the icon and its size instead of leaving an earlier
    // picture's size behind.
    QCOMPARE(button.iconSize(), QSize(0, 0));
    QVERIFY(button.icon().isNull());
}

// Buttons need a QApplication, which this main() creates. The moc include has to follow because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestQssTheme)
#include "tst_qsstheme.moc"
