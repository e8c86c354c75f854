/*
 * Plays the camera monitor by writing a small picture into shared memory, and checks what the
 * viewfinder dialog shows, sends and remembers. publishCorners writes the header and the pixels, a
 * CaptureViewWidget made for the physical camera picks them up once it is shown, and its signal
 * carries the picture that is sent. Mirror and turn live in RodeConfig, which outlasts a dialog
 * and a test, so tests whose result depends on them store their own values before making the view.
 * The runtime folders are redirected before the first segment is made.
 */
#include "platform/SharedMemoryKeys.h"
#include "ScopedEnvironment.h"
#include "TempAppFolder.h"

#include "Brennal.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "media/CameraFrame.h"
#include "media/CameraImageWidget.h"
#include "media/CameraNotify.h"
#include "media/CaptureViewWidget.h"
#include "widgets/AppStyle.h"
#include "widgets/AppTexts.h"
#include "platform/PrivateSharedMemory.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

namespace {
// Four different colours, so that a single corner pixel tells which turn or mirror was applied.
const QColor kViewTopLeft(250, 0, 0), kViewTopRight(0, 250, 0), kViewBottomLeft(0, 0, 250), kViewBottomRight(250, 250, 0);

// The monitor's segment holding an 8 x 8 picture with coloured corners; the
// header may claim another size.
bool publishCorners(PrivateSharedMemory &segment, int claimedWidth = 8, int claimedHeight = 8)
{
    // 12 bytes of header and 8 rows of 8 four-byte pixels, 268 in all. When the segment exists
    // already, creating fails and the existing one is attached.
    if (!segment.create(12 + 8 * 8 * 4) && !segment.attach())
        return false;
    auto *base = static_cast<uchar *>(segment.data());
    // Width at byte 0 and height at byte 4, both little-endian, with the pixels from byte 12. A
    // false claim changes the header alone; the real 8 x 8 pixels are still written.
    qToLittleEndian<qint32>(claimedWidth, base);
    qToLittleEndian<qint32>(claimedHeight, base + 4);
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    picture.setPixelColor(0, 0, kViewTopLeft);
    picture.setPixelColor(7, 0, kViewTopRight);
    picture.setPixelColor(0, 7, kViewBottomLeft);
    picture.setPixelColor(7, 7, kViewBottomRight);
    // A row is 8 * 4 = 32 bytes, and Format_ARGB32 needs no padding, so rows follow one another
    // directly in the segment.
    for (int y = 0; y < 8; ++y)
        std::memcpy(base + 12 + y * 32, picture.constScanLine(y), 32);
    return true;
}
} // namespace

// The viewfinder: the PC camera's picture as the monitor publishes it, the
// virtual camera's see-through view, mirror and turn applied to what is sent
// and remembered, and its close button ending the camera use.
class TestViewfinder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void sendTurnsAndMirrors_data();
    void sendTurnsAndMirrors();
    void physicalViewShowsTheSegment();
    void virtualViewIsSeeThrough();
    void closeButtonEndsTheCameraUse();
    void hintIsWholeAtTheOpeningSize();
    void hintGoesOncePicturesShow();
    void viewShowsTheMirror();

private:
    QTemporaryDir m_tmp;
    ScopedEnvironment m_environment;
    std::unique_ptr<TempAppFolder> m_folder;
};

void TestViewfinder::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // The environment is changed before the app folder object and any segment are made, so that
    // paths worked out from it lead into the temporary folder.
    m_environment.set("XDG_CACHE_HOME", QFile::encodeName(m_tmp.path()));
    // The key files go to the stand-in runtime folder in it.
    m_environment.unset("XDG_RUNTIME_DIR");
    m_folder = std::make_unique<TempAppFolder>();
}

void TestViewfinder::cleanupTestCase()
{
    m_folder.reset();
}

void TestViewfinder::cleanup()
{
    RodeRecordReleaseCamera();
}

void TestViewfinder::sendTurnsAndMirrors_data()
{
    QTest::addColumn<bool>("storedMirror");
    QTest::addColumn<int>("storedTurn");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<int>("turn");
    // Which corner of the view ends up at the sent picture's top left.
    QTest::addColumn<QColor>("topLeft");
    // The turn counts clockwise quarter turns of the sent picture, modulo 4. This button steps it
    // down, so 0 wraps to 3, and three clockwise quarters bring the top right corner to the top
    // left.
    QTest::newRow("clockwise from 0: three quarter turns") << false << 0 << "captureview_clockwise" << false << 3
                                                           << kViewTopRight;
    // The other button steps up: 3 + 1 wraps to 0 and the picture is upright again.
    QTest::newRow("anticlockwise from 3: upright") << false << 3 << "captureview_anticlockwise" << false << 0
                                                   << kViewTopLeft;
    // This button changes nothing and sends with the stored values. Half a turn brings the bottom
    // right corner to the top left.
    QTest::newRow("stored half turn") << false << 2 << "normalButton" << false << 2 << kViewBottomRight;
    // The order shows in the corner. Mirrored first, the bottom right corner goes to the bottom
    // left, and the quarter turn takes it to the top left. Turned first and then mirrored, the top
    // left corner would end up there instead.
    QTest::newRow("mirror first, then a quarter turn") << false << 1 << "captureview_hmirror" << true << 1
                                                       << kViewBottomRight;
    QTest::newRow("mirror off again") << true << 0 << "captureview_hmirror" << false << 0 << kViewTopLeft;
}

void TestViewfinder::sendTurnsAndMirrors()
{
    QFETCH(bool, storedMirror);
    QFETCH(int, storedTurn);
    QFETCH(QString, button);
    QFETCH(bool, mirror);
    QFETCH(int, turn);
    QFETCH(QColor, topLeft);
    RodeConfig *config = RodeConfig::getInstance();
    // Stored before the view is made, since the view starts out from the remembered values.
    config->setRodeConfig(ConfigKeys::Preference::camera_mirror, storedMirror);
    config->setRodeConfig(ConfigKeys::Preference::camera_rotation, storedTurn);
    PrivateSharedMemory segment(SharedMemoryKeys::cameraFrames("RaVadur"));
    QVERIFY(publishCorners(segment));

    CaptureViewWidget view(false, nullptr);
    view.show();
    // A picture must have arrived before the click, otherwise an empty one would be sent.
    QTRY_VERIFY(!view.frameView()->currentPicture().isNull());
    QSignalSpy sent(&view, &CaptureViewWidget::sig_viewfinderCapture);
    view.findChild<QPushButton *>(button)->click();
    // A single click both changes the setting and sends, so one signal is expected.
    QCOMPARE(sent.count(), 1);
    const QImage picture = sent.first().first().value<QPixmap>().toImage();
    // The 8 x 8 picture is enlarged to 720 x 720, 90 pixels for each of its own, so the corner
    // keeps the pure colour.
    QCOMPARE(picture.size(), QSize(720, 720));
    QCOMPARE(picture.pixelColor(0, 0), topLeft);
    QCOMPARE(view.mirror(), mirror);
    QCOMPARE(view.turn(), turn);
    // Remembered with the send.
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::camera_mirror).toBool(), mirror);
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::camera_rotation).toInt(), turn);
}

void TestViewfinder::physicalViewShowsTheSegment()
{
    PrivateSharedMemory segment(SharedMemoryKeys::cameraFrames("RaVadur"));
    // A header that claims more than the segment holds is not believed.
    QVERIFY(publishCorners(segment, 100, 100));
    CaptureViewWidget view(false, nullptr);
    view.show();
    CameraImageWidget *frame = view.frameView();
    // Painting at once gives the view its chance to read the segment, so the null picture below
    // means refused and not merely late.
    frame->repaint();
    QVERIFY(frame->currentPicture().isNull());
    QSignalSpy sent(&view, &CaptureViewWidget::sig_viewfinderCapture);
    view.sendButton()->click();
    QCOMPARE(sent.count(), 1);
    // Sending without a picture still emits the signal, with a null pixmap, so receivers must be
    // ready for one.
    QVERIFY(sent.first().first().value<QPixmap>().isNull());

    // Correcting the two sizes is enough: the pixels are in place since publishCorners, and the
    // view looks again by itself.
    qToLittleEndian<qint32>(8, static_cast<uchar *>(segment.data()));
    qToLittleEndian<qint32>(8, static_cast<uchar *>(segment.data()) + 4);
    QTRY_VERIFY(!frame->currentPicture().isNull());
    QCOMPARE(frame->currentPicture().size(), QSize(8, 8));
    QCOMPARE(frame->currentPicture().pixelColor(7, 7), kViewBottomRight);
    // The monitor writes in place: the view follows.
    qToLittleEndian<quint32>(0xFF102030u, static_cast<uchar *>(segment.data()) + 12);
    QTRY_COMPARE(frame->currentPicture().pixelColor(0, 0), QColor(0x10, 0x20, 0x30));
    // An empty mask means the dialog has no hole: the physical camera's picture is drawn inside
    // it.
    QVERIFY(view.mask().isEmpty());
}

void TestViewfinder::virtualViewIsSeeThrough()
{
    CaptureViewWidget view(true, nullptr);
    view.resize(500, 500);
    view.show();
    CameraImageWidget *frame = view.frameView();
    // The frame's area in the dialog's coordinates, the ones its mask uses.
    const QRect hole(frame->mapTo(&view, QPoint(0, 0)), frame->size());
    QVERIFY(!hole.isEmpty());
    // A window is visible and clickable where its mask is set. The frame has to be left out of it,
    // while the buttons have to stay in.
    QVERIFY(!view.mask().contains(hole.center()));
    QVERIFY(view.mask().contains(view.sendButton()->mapTo(&view, view.sendButton()->rect().center())));
    // It follows the dialog's size.
    view.resize(600, 400);
    const QRect moved(frame->mapTo(&view, QPoint(0, 0)), frame->size());
    // The bottom right corner is tested because a mask kept from the old size would most likely
    // miss it.
    QVERIFY(!view.mask().contains(moved.bottomRight()));
    frame->repaint();
    // Even when painted, the virtual view takes no picture of its own; what lies behind the hole
    // is the view.
    QVERIFY(frame->currentPicture().isNull());
}

void TestViewfinder::closeButtonEndsTheCameraUse()
{
    CaptureViewWidget view(true, nullptr);
    view.show();
    // The signal comes from the shared CameraNotify and not from the dialog, and the spy has to
    // listen before the click.
    QSignalSpy closed(CameraNotify::instance(), &CameraNotify::sig_closeViewfinder);
    view.getTitleButton(DIALOG_BUTTON_CLOSE)->click();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!view.isVisible());
    QVERIFY(!CameraNotify::instance()->isRunning());
}

void TestViewfinder::hintIsWholeAtTheOpeningSize()
{
    // With the program's texts and look, at the 500 px square the phone window opens it with.
    QObject texts;
    installTexts(&texts);
    QVERIFY(loadStyle());
    CaptureViewWidget view(false, nullptr);
    view.resize(500, 500);
    view.show();
    // Sizes are measured after the window is exposed, when the layout has given the label its
    // final width.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *hint = view.findChild<QLabel *>(QStringLiteral("RodeLabelText_Regular_12_Orange"));
    QVERIFY(hint);
    // A text that still starts with this prefix is the lookup key itself, and measuring it would
    // say nothing about the real hint.
    QVERIFY(!hint->text().startsWith(QLatin1String("Lb_")));
    const QFontMetrics metrics(hint->font());
    // A wrapped hint must fit in height, and its longest word in width too, as words are not
    // broken. An unwrapped one must fit on its single line. The extra pixel allows for rounding.
    if (hint->wordWrap()) {
        QVERIFY(hint->heightForWidth(hint->width()) <= hint->height() + 1);
        for (const QString &word : hint->text().split(QLatin1Char(' ')))
            QVERIFY2(metrics.horizontalAdvance(word) <= hint->contentsRect().width() + 1, qPrintable(word));
    } else {
        QVERIFY2(metrics.horizontalAdvance(hint->text()) <= hint->contentsRect().width() + 1,
                 qPrintable(QStringLiteral("%1 px of text in %2")
                                .arg(metrics.horizontalAdvance(hint->text()))
                                .arg(hint->contentsRect().width())));
    }
    QVERIFY(hint->geometry().right() < view.mirrorButton()->geometry().left());
    // The style sheet belongs to the whole application and would otherwise change the layout in
    // the tests that follow.
    qApp->setStyleSheet(QString());
}

void TestViewfinder::hintGoesOncePicturesShow()
{
    PrivateSharedMemory segment(SharedMemoryKeys::cameraFrames("RaVadur"));
    // No picture yet: the header claims more than the segment holds.
    QVERIFY(publishCorners(segment, 100, 100));
    CaptureViewWidget physical(false, nullptr);
    physical.show();
    // Open at the same time as the physical view, so that a picture arriving there is shown not to
    // affect this one's hint.
    CaptureViewWidget desktop(true, nullptr);
    desktop.show();
    physical.frameView()->repaint();
    // Delivers whatever the repaint has queued, so a hint that was wrongly hidden would show up in
    // the next check.
    QCoreApplication::processEvents();
    QVERIFY(physical.hintLabel()->isVisible());

    qToLittleEndian<qint32>(8, static_cast<uchar *>(segment.data()));
    qToLittleEndian<qint32>(8, static_cast<uchar *>(segment.data()) + 4);
    QTRY_VERIFY(!physical.hintLabel()->isVisible());
    // The virtual camera shows no pictures of its own.
    QVERIFY(desktop.hintLabel()->isVisible());
}

void TestViewfinder::viewShowsTheMirror()
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::camera_mirror, false);
    PrivateSharedMemory segment(SharedMemoryKeys::cameraFrames("RaVadur"));
    QVERIFY(publishCorners(segment));
    CaptureViewWidget view(false, nullptr);
    view.resize(500, 500);
    view.show();
    CameraImageWidget *frame = view.frameView();
    QTRY_VERIFY(!frame->currentPicture().isNull());
    // The view's top-left corner, inside the first of the picture's 8 x 8 pixels.
    auto shownTopLeft = [frame] {
        // The picture's 8 pixels span the square, so a 32nd of its width is a quarter of one
        // pixel. In a square of 320 a pixel covers 40 and the sample is taken 10 in, clear of
        // blended edges.
        const QRect square = CameraFrame::centredSquare(frame->size());
        return frame->grab().toImage().pixelColor(square.topLeft() + QPoint(square.width() / 32, square.height() / 32));
    };
    QCOMPARE(shownTopLeft(), kViewTopLeft);
    view.mirrorButton()->click();
    QVERIFY(view.mirror());
    // Mirrored left to right, the picture's top right corner now shows at the top left.
    QCOMPARE(shownTopLeft(), kViewTopRight);
    // What is sent keeps to the camera's own picture until it is sent.
    QCOMPARE(frame->currentPicture().pixelColor(0, 0), kViewTopLeft);
    view.mirrorButton()->click();
    QCOMPARE(shownTopLeft(), kViewTopLeft);

    // A remembered mirror shows from the start.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::camera_mirror, true);
    // Never shown: the remembered value has to be applied while the dialog is being constructed.
    CaptureViewWidget mirrored(false, nullptr);
    QVERIFY(mirrored.frameView()->isMirrored());
}

QTEST_MAIN(TestViewfinder)
#include "tst_viewfinder.moc"
