/*
 * Drives the tray pop-ups through the shared PopMessageManager and checks where they stand, how
 * they move and when they go. A test shows messages by kind, looks the widgets up again by that
 * kind, and jumps running animations to their end instead of waiting for them. The manager, the
 * message bus and globals such as gMainWindow and g_isBackground outlive a single test, so cleanup
 * empties the stack and resets those two before the window fixture is destroyed. Pop-ups are
 * deleted some time after they are hidden, which is why tests that close one hold it in a QPointer
 * and wait for that to become null.
 */
#include "WidgetTestEnv.h"
#include "phone/mainwindow/PhoneWindowFixture.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "keymap_editor/SideDialog.h"
#include "media/PopMessageManager.h"
#include "startup/PhoneGlobals.h"
#include "media/TrayMessageWidget.h"
#include "media/TrayOpenFolderWidget.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "widgets/AppStyle.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// Stands in for the desktop's file manager.
class FolderOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, so it must stay a slot called open that takes a
    // QUrl.
    void open(const QUrl &url) { opened << url; }
};

// Setting the current time to the full duration applies the end value and stops the animation, so
// finished handlers connected directly run before this returns. Animations that are not running
// are left alone.
void finishAnimations(QWidget *widget)
{
    for (QPropertyAnimation *animation : widget->findChildren<QPropertyAnimation *>()) {
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }
}

// Gives null when nothing animates that property, which tests use both ways: to get at a slide's
// values and to prove that no slide was started.
QPropertyAnimation *runningAnimation(QWidget *widget, const QByteArray &property)
{
    for (QPropertyAnimation *animation : widget->findChildren<QPropertyAnimation *>()) {
        if (animation->state() == QAbstractAnimation::Running && animation->propertyName() == property)
            return animation;
    }
    return nullptr;
}
} // namespace

// The pop-up messages at the screen's bottom right: one per kind, stacked
// upwards, sliding in and out, 10 s of life, gone with the boss key.
class TestPopMessages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stackAtTheScreensCorner_data();
    void stackAtTheScreensCorner();
    void sameKindRenewsItsPopUp();
    void closingOneLetsTheOtherSlideDown();
    void lifeEndsWithASlideOut();
    void bossKeyAndBackgroundDropMessages();
    void folderLinkOpensTheScreenshotFolder();
    void titleIsPlainTextAndPaintingUsesTheTheme();
    void windowPassesItsTitle();

private:
    QRect area() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    PopMessageManager *manager() const { return PopMessageManager::instance(); }

    // Made anew for each test by init and dropped in cleanup.
    std::unique_ptr<PhoneWindowFixture> m_fixture;
};

void TestPopMessages::initTestCase()
{
    // Made before any test window stands in gMainWindow, so it outlives them all.
    SideDialog::instance();
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
}

void TestPopMessages::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
}

void TestPopMessages::cleanup()
{
    // The boss key clears whatever a test left on screen.
    MessageCenter::defaultCenter()->postModuleMessage("BOSS_KEY_ACTIVATED", nullptr);
    // Restored straight after, since messages are dropped while the boss key is active and the
    // next test would see no pop-up at all.
    MessageCenter::defaultCenter()->postModuleMessage("BOSS_KEY_RESTORED", nullptr);
    QTRY_VERIFY(manager()->stack().isEmpty());
    g_isBackground = false;
    // May point at the window the fixture owns, so it is cleared before the reset destroys that
    // window.
    gMainWindow = nullptr;
    m_fixture.reset();
}

void TestPopMessages::stackAtTheScreensCorner_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 2") << 2.0;
}

void TestPopMessages::stackAtTheScreensCorner()
{
    QFETCH(double, scale);
    // Set before the first message, so that the pop-ups are created and laid out at this scale.
    gScale = scale;
    const int s = int(scale);
    manager()->showTrayMessage(0, QStringLiteral("Phone 1"), QStringLiteral("Background processes cleaned up."));
    manager()->showTrayMessage(1, QStringLiteral("Phone 1"), QStringLiteral("Saved in the <a href=\"x\">folder</a>."));
    TrayWidget *lowest = manager()->trayWidget(0);
    TrayWidget *upper = manager()->trayWidget(1);
    QVERIFY(qobject_cast<TrayMessageWidget *>(lowest) && qobject_cast<TrayOpenFolderWidget *>(upper));
    // The stack lists pop-ups from the bottom upwards, in the order they were shown.
    QCOMPARE(manager()->stack(), (QList<TrayWidget *>{lowest, upper}));

    // The newest slides in from the right edge, growing leftwards.
    QPropertyAnimation *slide = runningAnimation(upper, "xAndWidth");
    QVERIFY(slide);
    QCOMPARE(slide->duration(), 300);
    QCOMPARE(slide->easingCurve().type(), QEasingCurve::OutCubic);
    // The left edge of a settled pop-up: 300 wide and 15 in from the right. With an area 1920 wide
    // starting at 0 and scale 1 this is 1605.
    const int x = area().x() + area().width() - 15 * s - 300 * s;
    // The animated point is not a position: its x is the left edge and its y the width. From
    // (1905, 0) to (1605, 300) in the example above, the sum stays 1905, so the right edge stands
    // still while the pop-up grows.
    QCOMPARE(slide->startValue().toPoint(), QPoint(x + 300 * s, 0));
    QCOMPARE(slide->endValue().toPoint(), QPoint(x, 300 * s));
    finishAnimations(lowest);
    finishAnimations(upper);

    // A one-line message is still 96 high; the stack starts 15 above and left
    // of the available area's corner, with 10 between pop-ups.
    QLabel *content = lowest->contentLabel();
    // Measured with the label's own font, alignment and wrapping in a box 250 wide. The great
    // height only keeps the text from being limited.
    const int line = content->fontMetrics()
                         .boundingRect(QRect(0, 0, 250 * s, 100000), int(content->alignment()) | Qt::TextWordWrap,
                                       content->text())
                         .height();
    QCOMPARE(lowest->height(), qMax(96 * s, 40 * s + line + 36 * s));
    QCOMPARE(lowest->geometry(),
             QRect(x, area().y() + area().height() - 15 * s - lowest->height(), 300 * s, lowest->height()));
    QCOMPARE(upper->geometry(), QRect(x, lowest->y() - 10 * s - upper->height(), 300 * s, upper->height()));
    QVERIFY(upper->height() >= 96 * s);
    QCOMPARE(lowest->closeButton()->geometry(), QRect(300 * s - 31 * s, 0, 31 * s, 31 * s));
    QCOMPARE(lowest->titleLabel()->geometry(), QRect(24 * s, 15 * s, 250 * s, 24 * s));
    QCOMPARE(content->pos(), QPoint(24 * s, 40 * s));
    QCOMPARE(content->height(), line);
    QVERIFY(lowest->lifeTimer()->isActive());
    // The life is a time in milliseconds and does not grow with the scale.
    QCOMPARE(lowest->lifeTimer()->interval(), 10000);
}

void TestPopMessages::sameKindRenewsItsPopUp()
{
    manager()->showTrayMessage(0, QStringLiteral("Phone 1"), QStringLiteral("First"));
    TrayWidget *popUp = manager()->trayWidget(0);
    finishAnimations(popUp);
    const QRect placed = popUp->geometry();
    // Stopped by hand, so that finding it active further down proves the second message started it
    // again.
    popUp->lifeTimer()->stop();

    const QString longer = QStringLiteral("A second message, long enough to take several lines in the pop-up's "
                                          "content, so that its height grows with the text it shows.");
    manager()->showTrayMessage(0, QStringLiteral("Phone 1"), longer);
    QCOMPARE(manager()->trayWidget(0), popUp);
    QCOMPARE(manager()->stack().size(), 1);
    QCOMPARE(popUp->contentLabel()->text(), longer);
    // Not slid in again: it grows upwards in place, and lives 10 s from now.
    QVERIFY(!runningAnimation(popUp, "xAndWidth"));
    QVERIFY(popUp->height() > placed.height());
    QCOMPARE(popUp->x(), placed.x());
    // With the bottom edge unchanged, the whole gain in height goes upwards. A pop-up that grew
    // downwards would leave its place in the corner.
    QCOMPARE(popUp->geometry().bottom(), placed.bottom());
    QVERIFY(popUp->lifeTimer()->isActive());

    // Kinds that do not exist show nothing.
    manager()->showTrayMessage(2, QStringLiteral("Phone 1"), QStringLiteral("?"));
    manager()->showTrayMessage(-1, QStringLiteral("Phone 1"), QStringLiteral("?"));
    QCOMPARE(manager()->stack().size(), 1);
    // The factory itself returns null for an unknown kind, so callers have to check its result.
    QVERIFY(!PopMessageManager::createTrayWidget(2));
}

void TestPopMessages::closingOneLetsTheOtherSlideDown()
{
    manager()->showTrayMessage(0, QStringLiteral("Phone 1"), QStringLiteral("Cleaned up."));
    manager()->showTrayMessage(1, QStringLiteral("Phone 1"), QStringLiteral("Saved."));
    // A QPointer because this widget gets deleted during the test; a plain pointer would dangle in
    // the wait below.
    QPointer<TrayWidget> lowest = manager()->trayWidget(0);
    TrayWidget *upper = manager()->trayWidget(1);
    finishAnimations(lowest);
    finishAnimations(upper);
    const int bottom = lowest->geometry().bottom();

    QTest::mouseClick(lowest->closeButton(), Qt::LeftButton);
    // Hiding and leaving the stack happen within the click. The deletion comes later, through the
    // event loop.
    QVERIFY(lowest->isHidden());
    QCOMPARE(manager()->stack(), QList<TrayWidget *>{upper});
    QVERIFY(!manager()->trayWidget(0));
    QTRY_VERIFY(!lowest);

    // Still running at this point although the wait above has turned the event loop, as the move
    // takes 300 ms. It animates the position alone, unlike the slide, which also changes the
    // width.
    QPropertyAnimation *move = runningAnimation(upper, "pos");
    QVERIFY(move);
    QCOMPARE(move->duration(), 300);
    QCOMPARE(move->easingCurve().type(), QEasingCurve::InOutCubic);
    finishAnimations(upper);
    // The remaining pop-up ends exactly where the closed one stood, even if their heights differ,
    // because the bottoms are compared.
    QCOMPARE(upper->geometry().bottom(), bottom);
}

void TestPopMessages::lifeEndsWithASlideOut()
{
    manager()->showTrayMessage(0, QStringLiteral("Phone 1"), QStringLiteral("Cleaned up."));
    QPointer<TrayWidget> popUp = manager()->trayWidget(0);
    finishAnimations(popUp);
    const QRect placed = popUp->geometry();
    // Called directly to end the life at once rather than after ten seconds.
    popUp->onLifeTimeout();
    QPropertyAnimation *slide = runningAnimation(popUp, "xAndWidth");
    QVERIFY(slide);
    QCOMPARE(slide->easingCurve().type(), QEasingCurve::InCubic);
    // The slide in reversed: the left edge moves right by 300 while the width shrinks from 300 to
    // 0, so the right edge again stays put.
    QCOMPARE(slide->startValue().toPoint(), QPoint(placed.x(), 300));
    QCOMPARE(slide->endValue().toPoint(), QPoint(placed.x() + 300, 0));

    // A message while it slides out keeps it.
    manager()->showTrayMessage(0, QStringLiteral("Phone 1"), QStringLiteral("Cleaned up again."));
    QCOMPARE(manager()->trayWidget(0), popUp.data());
    // The new message has to stop the slide and put the full geometry back at once. If the slide
    // ran on, its end would remove a pop-up that has just been given new text.
    QVERIFY(!runningAnimation(popUp, "xAndWidth"));
    QCOMPARE(popUp->geometry(), placed);

    popUp->onLifeTimeout();
    // Reaching the end of the slide hides the pop-up and takes it off the stack in the same call;
    // only the deletion is left to the event loop.
    finishAnimations(popUp);
    QVERIFY(popUp->isHidden());
    QVERIFY(manager()->stack().isEmpty());
    QTRY_VERIFY(!popUp);
}

void TestPopMessages::bossKeyAndBackgroundDropMessages()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    manager()->showTrayMessage(0, QStringLiteral("Phone 1"), QStringLiteral("Cleaned up."));
    manager()->showTrayMessage(1, QStringLiteral("Phone 1"), QStringLiteral("Saved."));
    QPointer<TrayWidget> first = manager()->trayWidget(0);
    QPointer<TrayWidget> second = manager()->trayWidget(1);
    bus->postModuleMessage("BOSS_KEY_ACTIVATED", nullptr);
    // Checked without a wait: the boss key must clear the screen immediately, with no slide out.
    QVERIFY(first->isHidden() && second->isHidden());
    QVERIFY(manager()->stack().isEmpty());
    QTRY_VERIFY(!first && !second);

    manager()->showTrayMessage(0, QStringLiteral("Phone 1"), QStringLiteral("While hidden"));
    QVERIFY(!manager()->trayWidget(0));
    bus->postModuleMessage("BOSS_KEY_RESTORED", nullptr);
    // The message that came while hidden was discarded, not queued, so restoring brings nothing
    // up.
    QVERIFY(!manager()->trayWidget(0));
    QVERIFY(manager()->stack().isEmpty());

    // The background flag has the same effect as the boss key on new messages, but it is a plain
    // global that is read when a message arrives.
    g_isBackground = true;
    manager()->showTrayMessage(0, QStringLiteral("Phone 1"), QStringLiteral("In the background"));
    QVERIFY(!manager()->trayWidget(0));
    g_isBackground = false;
    manager()->showTrayMessage(0, QStringLiteral("Phone 1"), QStringLiteral("Back"));
    QVERIFY(manager()->trayWidget(0) && manager()->trayWidget(0)->isVisible());
}

void TestPopMessages::folderLinkOpensTheScreenshotFolder()
{
    FolderOpener opener;
    // Takes over file URLs for this process, so that the link reaches the opener and no real file
    // manager starts.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    manager()->showTrayMessage(1, QStringLiteral("Phone 1"),
                               QStringLiteral("Saved in the <a href=\"screenshot\">screenshot folder</a>."));
    QPointer<TrayWidget> popUp = manager()->trayWidget(1);
    emit popUp->contentLabel()->linkActivated(QStringLiteral("screenshot"));
    // Has to go before the opener leaves scope, or the handler would refer to a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    const QString folder = getScreenshotFolder(getVmUuid());
    QVERIFY(folder.endsWith(QStringLiteral("/Screenshot/a1b2c3d4")));
    // The link's own target is just the word screenshot. The folder comes from
    // getScreenshotFolder, and it is opened once.
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    // Following the link also dismisses the pop-up, without a slide out.
    QVERIFY(popUp->isHidden());
    QVERIFY(manager()->stack().isEmpty());
    QTRY_VERIFY(!popUp);
}

void TestPopMessages::titleIsPlainTextAndPaintingUsesTheTheme()
{
    // As rich text this name would lose its tags and try to load an image. It must show as typed.
    const QString name = QStringLiteral("<img src=x><b>Work phone</b>");
    manager()->showTrayMessage(0, name, QStringLiteral("<b>not bold</b>"));
    TrayWidget *popUp = manager()->trayWidget(0);
    finishAnimations(popUp);
    QCOMPARE(popUp->titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(popUp->titleLabel()->text(), name);
    // The task switcher names the pop-up by its phone, not by the program.
    QCOMPARE(popUp->windowTitle(), name);
    QCOMPARE(popUp->contentLabel()->textFormat(), Qt::PlainText);
    // Qt::Tool is made of several bits, so the masked flags are compared with the full
    // combination; a test for non-zero would pass with just one of them set.
    QCOMPARE(manager()->trayWidget(0)->windowFlags() & (Qt::Tool | Qt::FramelessWindowHint),
             Qt::Tool | Qt::FramelessWindowHint);

    const QImage painted = popUp->grab().toImage();
    // Three samples tell the parts apart: x = 2 lies in the coloured strip at the left, the last
    // column is the border, and the middle near the bottom is the plain background below the text.
    QCOMPARE(painted.pixelColor(2, popUp->height() / 2), themeColor("controls_theme_color"));
    QCOMPARE(painted.pixelColor(popUp->width() - 1, popUp->height() / 2), themeColor("dialog_border_color"));
    QCOMPARE(painted.pixelColor(popUp->width() / 2, popUp->height() - 5), themeColor("t2_color"));
}

void TestPopMessages::windowPassesItsTitle()
{
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    // Set by hand here; cleanup clears it again before the fixture destroys the window.
    gMainWindow = m_fixture->window.get();
    m_fixture->window->onShowTrayMsg(QStringLiteral("Background processes cleaned up."), 3000, 0);
    TrayWidget *popUp = manager()->trayWidget(0);
    QVERIFY(popUp);
    QCOMPARE(popUp->titleLabel()->text(), m_fixture->window->titleText());
    QCOMPARE(popUp->contentLabel()->text(), QStringLiteral("Background processes cleaned up."));
    // The stack follows the screen that holds the window.
    QCOMPARE(popUp->x() + popUp->width(), QGuiApplication::primaryScreen()->availableGeometry().right() + 1 - 15);
}

QTEST_MAIN(TestPopMessages)
#include "tst_popmessages.moc"
