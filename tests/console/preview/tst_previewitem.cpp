/*
 * Checks how a preview tile shows and drives one phone: binding by uuid, wait states, selection,
 * sync mode, hover, pointer shapes, painting and text fit. Most tests set fields straight on the
 * phones in m_phones, bind a tile to one of them through boundTile, then send it bus messages,
 * signals or hand-made events and read back its child widgets. Fields the tile reads on binding
 * have to be set first; later changes need a refresh call or a signal before the tile shows them.
 * The message bus, phone list, selection and refresh interval are process-wide, so init and
 * cleanup rebuild the phones around each test. The last test also links a fake phone window and
 * lets it lead, to measure the text really painted.
 */
#include "preview/PreviewItem.h"

#include "EnglishTexts.h"
#include "FakePhoneWindow.h"
#include "PreviewFixture.h"
#include "TempAppFolder.h"
#include "ThreadCheckRecorder.h"
#include "WidgetTestEnv.h"
#include "bus/MessageCenter.h"
#include "channels/SharedCyclicInputSyncBuffer.h"
#include "preview/RevolvingLanternLabel.h"
#include "preview/VirtualButtonItem.h"
#include "shell/ConsoleGlobals.h"
#include "widgets/AppStyle.h"
#include "widgets/RodeLabel.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QtTest>

#include <memory>
#include <thread>

using namespace previewtest;

class TestPreviewItem : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase and cleanupTestCase once for the whole class, and init and cleanup
    // around each test function below.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void unboundTileDoesNothing();
    void waitStatusForOneTileOrTheSelected();
    void waitStatusPostedFromAWorkerIsReported();
    void syncModeSwitch();
    void forceRefreshRestartsEveryPreviewTimer();
    void rebindingTheSamePhoneKeepsItsPreview();
    void unknownUuidShowsNoState();
    void controlsFollowThePhonesState();
    void waitTextsAndFrame();
    void clickSelectsAndDeselects();
    void narrowTileShowsTheLabelUntilSelected();
    void hoverOverPictureAndControls();
    void pointerShapes();
    void statusWordsFitANarrowTile();
    void expiredPhoneOffersOnlyTheRenewalText();
    void picturePaintedRotatedOnlyWhenWide();
    void longNamesEndInAnEllipsisBesideTheCheck();
    void syncLabelsReadWhole();

private:
    // The caller owns the tile and it is not shown yet; tests that ask isVisible() have to call
    // show() first.
    std::unique_ptr<PreviewItem> boundTile(const QString &uuid, QSize size = QSize(144, 292));
    static void move(QWidget *target, QPoint pos);

    std::unique_ptr<TempAppFolder> m_folder;
    // Zero-based, while uuidOf() counts from one: m_phones.at(0) is the phone of uuidOf(1).
    // Refilled by init for every test.
    QList<ItemInfo *> m_phones;
};

void TestPreviewItem::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    // Long enough that no regular preview pass comes due during a short test, so the passes a test
    // counts are those it caused. Several tests also compare timer intervals with this value.
    gRefreshInterval = 30000;
}

void TestPreviewItem::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    m_phones = loadPhones(4);
}

// Tiles are locals of the test functions, so they are destroyed before the phones they point at
// are cleared here.
void TestPreviewItem::cleanup()
{
    clearPhones();
    m_folder.reset();
}

void TestPreviewItem::cleanupTestCase()
{
    SynchronizerManager::release();
    ClientManager::release();
    MessageCenter::release();
}

// Resizes before binding, so that the tile already has its final size when it lays out and
// shortens the phone's name. The default size counts as a wide tile; 64 x 138 counts as narrow.
std::unique_ptr<PreviewItem> TestPreviewItem::boundTile(const QString &uuid, QSize size)
{
    auto tile = std::make_unique<PreviewItem>();
    tile->resize(size);
    tile->setUuid(uuid, false);
    return tile;
}

// Delivers a move without buttons straight to the widget and returns once it is handled. The real
// pointer stays where it is, so code that asks QCursor::pos() does not see this move.
void TestPreviewItem::move(QWidget *target, QPoint pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void TestPreviewItem::unboundTileDoesNothing()
{
    PreviewItem tile;
    // isHidden() reads the widget's own flag. isVisible() would be false for every child here,
    // because the tile itself is never shown.
    QVERIFY(tile.scriptBar()->isHidden());
    QVERIFY(!tile.phoneInfo());
    m_phones.at(0)->setSelected(true, false);
    // The payload is a list of uuid, wait state and a flag for the selected tiles. Phone 1 is both
    // addressed and selected, so a tile that reacted without a phone of its own would have two
    // reasons to change it.
    const QVariant wait(QStringList{uuidOf(1), "4", "1"});
    MessageCenter::defaultCenter()->postModuleMessage("PREV_DEVICE_WAIT_STATUS", &wait);
    MessageCenter::defaultCenter()->postModuleMessage("PREV_FORCE_REFRESH", nullptr);
    MessageCenter::defaultCenter()->postModuleMessage("PREV_DEVICE_WAIT_STATUS", nullptr);
    // Lets queued deliveries run first; without this the unchanged wait state below would prove
    // nothing.
    QCoreApplication::processEvents();
    QCOMPARE(m_phones.at(0)->waitState, -1);
    // Called directly, as a button or the timer would do, to show that both cope with a tile that
    // has no phone.
    tile.manuallyRefresh();
    tile.onTimeoutPreview();
    QVERIFY(tile.progressFrame()->isHidden());
}

void TestPreviewItem::waitStatusForOneTileOrTheSelected()
{
    auto first = boundTile(uuidOf(1));
    auto second = boundTile(uuidOf(2));
    auto third = boundTile(uuidOf(3));
    QImage picture(4, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (ItemInfo *phone : m_phones)
        phone->setPreviewImage(picture);
    // Phone 2 alone is selected, so phone 3, bound and with a picture but not selected, serves as
    // the control for the flag case.
    m_phones.at(1)->setSelected(true, false);

    // The poster set the wait state already: the tile only drops the picture.
    const QVariant own(QStringList{uuidOf(1)});
    MessageCenter::defaultCenter()->postModuleMessage("PREV_DEVICE_WAIT_STATUS", &own);
    QTRY_VERIFY(m_phones.at(0)->previewImage().isNull());
    QCOMPARE(m_phones.at(0)->waitState, -1);
    QVERIFY(!m_phones.at(1)->previewImage().isNull());

    // Addressed to another phone with the flag: every selected tile waits.
    const QVariant selected(QStringList{uuidOf(4), "4", "1"});
    MessageCenter::defaultCenter()->postModuleMessage("PREV_DEVICE_WAIT_STATUS", &selected);
    // No tile shows phone 4, the one addressed. State 4 reaches phone 2 because it is selected and
    // the flag is 1; phone 3 keeps -1 and its picture.
    QTRY_COMPARE(m_phones.at(1)->waitState, 4);
    QVERIFY(m_phones.at(1)->previewImage().isNull());
    QCOMPARE(m_phones.at(2)->waitState, -1);
    QVERIFY(!m_phones.at(2)->previewImage().isNull());
    // The tile is never shown, so visibility is asked relative to it: would the frame show if the
    // tile did?
    QVERIFY(second->progressFrame()->isVisibleTo(second.get()));
    QCOMPARE(second->progressText()->text(), QStringLiteral("Lb_Waiting"));

    // A flag that is not a number counts as 0.
    m_phones.at(2)->setSelected(true, false);
    const QVariant junk(QStringList{uuidOf(4), "2", "yes"});
    MessageCenter::defaultCenter()->postModuleMessage("PREV_DEVICE_WAIT_STATUS", &junk);
    // A change that must not happen cannot be waited for, so the events run once and the state is
    // checked. Had "yes" counted as set, the selected phone 3 would now have state 2.
    QCoreApplication::processEvents();
    QCOMPARE(m_phones.at(2)->waitState, -1);
}

void TestPreviewItem::waitStatusPostedFromAWorkerIsReported()
{
    if (!ThreadCheckRecorder::checksBuiltIn())
        QSKIP("The thread checks are made in the sanitizer build");
    auto tile = boundTile(uuidOf(1));
    // The tiles' road is the GUI thread's: a worker hands its post over first.
    ThreadCheckRecorder recorder;
    // The payload lives on the worker's stack and is posted from there, with no hand-over to the
    // GUI thread, which is what the check has to notice.
    std::thread worker([] {
        const QVariant own(QStringList{uuidOf(1)});
        MessageCenter::defaultCenter()->postModuleMessage("PREV_DEVICE_WAIT_STATUS", &own);
    });
    // Joined before the recorder is read, so the post and its report are complete.
    worker.join();
    // Exactly one report has to name both the message and the tile's handler, since one bound tile
    // exists.
    QCOMPARE(recorder.reportsNaming({"PREV_DEVICE_WAIT_STATUS", "PreviewItem::deviceNeedWait"}), 1);
}

void TestPreviewItem::syncModeSwitch()
{
    // Status 3 is an expired phone. The request for sync mode is refused and the tile stays in
    // normal mode.
    m_phones.at(0)->status = 3;
    auto expired = boundTile(uuidOf(1));
    expired->setSyncMode(true);
    QVERIFY(!expired->isSyncMode());

    auto normal = boundTile(uuidOf(2));
    normal->setSyncMode(true);
    QVERIFY(normal->isSyncMode());
    // Spying starts after the binding and the first switch, so their timer signals are not
    // counted. Setting the same mode again then has to stay silent.
    QSignalSpy passes(normal.get(), &PreviewItem::sigStartPreviewTimer);
    normal->setSyncMode(true);
    QCOMPARE(passes.count(), 0);
    normal->setSyncMode(false);
    // Switching off runs a preview pass at once; a pass re-arms with the
    // refresh interval first, and again once it knows its next moment.
    QVERIFY(passes.count() >= 1);
    QCOMPARE(passes.at(0).at(0).toInt(), gRefreshInterval);
}

void TestPreviewItem::forceRefreshRestartsEveryPreviewTimer()
{
    auto first = boundTile(uuidOf(1));
    // Even a tile without a phone restarts its timer on this message, unlike the wait message,
    // which it ignores.
    PreviewItem unbound;
    QCOMPARE(first->previewTimerRef().interval(), gRefreshInterval);
    MessageCenter::defaultCenter()->postModuleMessage("PREV_FORCE_REFRESH", nullptr);
    for (const PreviewItem *tile : {static_cast<const PreviewItem *>(first.get()), static_cast<const PreviewItem *>(&unbound)}) {
        QVERIFY(tile->previewTimerRef().isActive());
        // Interval 0 fires on the next turn of the event loop. No events run between the post and
        // this check, so the timer must have been restarted within the post itself and is still
        // active.
        QCOMPARE(tile->previewTimerRef().interval(), 0);
    }
}

void TestPreviewItem::rebindingTheSamePhoneKeepsItsPreview()
{
    auto tile = boundTile(uuidOf(1));
    QImage picture(4, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    m_phones.at(0)->setPreviewImage(picture);
    QSignalSpy passes(tile.get(), &PreviewItem::sigStartPreviewTimer);
    tile->setUuid(uuidOf(1), false);
    QCOMPARE(passes.count(), 0);
    QVERIFY(!tile->isPhoneChanged());

    // A new port is a changed phone: it is previewed again at once.
    m_phones.at(0)->port = 5001;
    tile->setUuid(uuidOf(1), false);
    QVERIFY(tile->isPhoneChanged());
    QVERIFY(passes.count() >= 1);
    QCOMPARE(passes.at(0).at(0).toInt(), gRefreshInterval);

    // Another phone is a fresh binding: the timer starts over.
    passes.clear();
    // The new phone already has a picture, yet binding to it must still start the timer: a picture
    // alone does not stop the passes.
    m_phones.at(1)->setPreviewImage(picture);
    tile->setUuid(uuidOf(2), false);
    QVERIFY(passes.count() >= 1);
    QCOMPARE(passes.last().at(0).toInt(), gRefreshInterval);
}

void TestPreviewItem::unknownUuidShowsNoState()
{
    // A uuid that no phone has is not the same as an empty one: this tile has no phone but is not
    // the add-phone tile, which the null uuid further down produces.
    auto tile = boundTile(QStringLiteral("nobody"));
    QVERIFY(!tile->phoneInfo());
    QVERIFY(!tile->isEmptyTile());
    QVERIFY(tile->stateStack()->isHidden());
    QVERIFY(tile->scriptBar()->isHidden());
    QVERIFY(tile->moduleTagLabel()->text().isEmpty());

    tile->setUuid(uuidOf(1), false);
    QCOMPARE(tile->moduleTagLabel()->text(), QStringLiteral("S9"));
    tile->setUuid(QString(), false);
    QVERIFY(tile->isEmptyTile());
    QVERIFY(tile->moduleTagLabel()->text().isEmpty());
    QVERIFY(tile->controlStack()->isHidden());
    QVERIFY(!tile->firstPaymentButton()->isHidden());
}

void TestPreviewItem::controlsFollowThePhonesState()
{
    // Set before the tiles are made, because they choose their controls while binding. Phone 2 is
    // assisted and expired at once, to show which of the two wins.
    m_phones.at(0)->inAssistance = 1;
    m_phones.at(1)->inAssistance = 1;
    m_phones.at(1)->status = 3;
    m_phones.at(2)->status = 1;
    auto assisted = boundTile(uuidOf(1));
    auto expiredAssisted = boundTile(uuidOf(2));
    auto maintained = boundTile(uuidOf(3));
    auto normal = boundTile(uuidOf(4));

    QCOMPARE(assisted->controlStack()->currentWidget(), assisted->cancelAssistanceButton());
    // Expiry goes before assistance: the normal control page and the payment button appear instead
    // of the button that cancels assistance.
    QCOMPARE(expiredAssisted->controlStack()->currentWidget(), expiredAssisted->controlPage());
    QVERIFY(!expiredAssisted->secondPaymentButton()->isHidden());
    QVERIFY(assisted->secondPaymentButton()->isHidden());
    // Phones that cannot be driven cannot be selected either.
    QVERIFY(!maintained->checkBox()->isEnabled());
    QVERIFY(normal->checkBox()->isEnabled());
    QCOMPARE(maintained->progressText()->text(), QStringLiteral("Lb_Maintenancing"));
    QVERIFY(!maintained->progressFrame()->isHidden());
    QCOMPARE(normal->controlStack()->toolTip(), QStringLiteral("Phone 4"));
    // Checks the beginning only, since a name too long for the box is shortened; the tooltip above
    // carries it whole.
    QVERIFY(normal->checkBox()->text().startsWith(QStringLiteral("Phone")));
}

void TestPreviewItem::waitTextsAndFrame()
{
    // State -2 with no countdown sets the waiting text but keeps the frame hidden. Below, state 0
    // with 10 left shows both the restart text and the frame.
    m_phones.at(0)->waitState = -2;
    m_phones.at(0)->waitCountdown = 0;
    auto tile = boundTile(uuidOf(1));
    QCOMPARE(tile->progressText()->text(), QStringLiteral("Lb_Waiting"));
    QVERIFY(tile->progressFrame()->isHidden());

    m_phones.at(0)->waitState = 0;
    m_phones.at(0)->waitCountdown = 10;
    // Plain fields announce nothing when they change, so the tile has to be asked to read them
    // again.
    tile->updateStatusText();
    QCOMPARE(tile->progressText()->text(), QStringLiteral("Lb_Restarting"));
    QVERIFY(!tile->progressFrame()->isHidden());

    // The countdown's end hides the frame again.
    m_phones.at(0)->waitState = -1;
    m_phones.at(0)->waitCountdown = -1;
    // Emitted by hand in place of a real countdown. The fields are reset first, so the tile finds
    // the finished state when it handles the signal.
    emit m_phones.at(0)->onWaitTimeout();
    QTRY_VERIFY(tile->progressFrame()->isHidden());
}

void TestPreviewItem::clickSelectsAndDeselects()
{
    auto tile = boundTile(uuidOf(2));
    tile->show();
    QSignalSpy changed(tile.get(), &PreviewItem::itemSelectChanged);
    tile->checkBox()->click();
    QVERIFY(m_phones.at(1)->isSelected());
    QVERIFY(tile->checkBox()->isChecked());
    QCOMPARE(PhoneManager::getInstance()->currentUuid(), uuidOf(2));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), uuidOf(2));
    QVERIFY(tile->selectionBorder()->isVisible());

    // The label is the other way to toggle, used on narrow tiles. It must go through the same
    // selection as the box: phone, check mark, border and one signal.
    emit tile->checkLabel()->sigClick();
    QVERIFY(!m_phones.at(1)->isSelected());
    QVERIFY(!tile->checkBox()->isChecked());
    QVERIFY(!tile->selectionBorder()->isVisible());
    QCOMPARE(changed.count(), 2);

    // The add-phone tile has nothing to select.
    tile->setUuid(QString(), false);
    // Neither a signal nor a check mark may remain from this click, so the count stays at the two
    // from above.
    tile->checkBox()->click();
    QCOMPARE(changed.count(), 2);
    QVERIFY(!tile->checkBox()->isChecked());
}

void TestPreviewItem::narrowTileShowsTheLabelUntilSelected()
{
    auto tile = boundTile(uuidOf(1), QSize(64, 138));
    tile->show();
    QVERIFY(tile->isNarrowTile());
    QVERIFY(!tile->checkBox()->isVisible());
    QVERIFY(tile->checkLabel()->isVisible());
    QVERIFY(!tile->moreButton()->isVisible());

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(tile.get(), &enter);
    QVERIFY(tile->moreButton()->isVisible());

    // Leaving hides the more button unless the pointer is still over the tile
    // (it may have moved onto one of the tile's own children).
    QEvent leave(QEvent::Leave);
    const QPoint inside = tile->mapToGlobal(QPoint(30, 30));
    QCursor::setPos(inside);
    // Some platforms do not let a program place the pointer. There the leave checks are passed
    // over, because the tile decides by the real pointer position.
    if (QCursor::pos() == inside) {
        QApplication::sendEvent(tile.get(), &leave);
        QVERIFY(tile->moreButton()->isVisible());
        // At x = 300 the pointer is well outside a tile 64 wide, so this time the leave event is
        // believed.
        QCursor::setPos(tile->mapToGlobal(QPoint(300, 30)));
        QApplication::sendEvent(tile.get(), &leave);
        QVERIFY(!tile->moreButton()->isVisible());
        // Puts the hover back, so the steps below start from the same state whether or not this
        // block ran.
        QApplication::sendEvent(tile.get(), &enter);
    }

    emit tile->checkLabel()->sigClick();
    // The click selected the phone; this refresh is what swaps the label for the check box.
    tile->refreshRunningState();
    QVERIFY(tile->checkBox()->isVisible());
    QVERIFY(!tile->checkLabel()->isVisible());

    // Wide again: the box is back for good and the label gone.
    tile->resize(144, 292);
    QVERIFY(!tile->isNarrowTile());
    QVERIFY(tile->checkBox()->isVisible());
    QVERIFY(!tile->checkLabel()->isVisible());
}

void TestPreviewItem::hoverOverPictureAndControls()
{
    // The add-phone tile has no phone to act on, so entering it starts no hover.
    auto add = boundTile(QString());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(add.get(), &enter);
    QVERIFY(!add->isHoveredTile());

    auto tile = boundTile(uuidOf(1));
    tile->show();
    QApplication::sendEvent(tile.get(), &enter);
    QVERIFY(tile->isHoveredTile());
    move(tile.get(), QPoint(70, 100));
    QVERIFY(tile->isPictureHovered());
    QVERIFY(tile->hoverTimerRef().isActive());
    QCOMPARE(tile->scriptBar()->currentWidget(), tile->stopScriptButton());
    QVERIFY(tile->renewalButton()->isVisible());
    QVERIFY(tile->moduleTagLabel()->isVisible());

    tile->setSyncMode(true);
    m_phones.at(0)->setSelected(true, false);
    // Sync mode and selection are set first, because the move is what makes the tile decide which
    // open buttons to show.
    move(tile.get(), QPoint(70, 101));
    QVERIFY(tile->directOpenButton()->shown);
    QVERIFY(tile->syncOpenButton()->shown);

    // The event goes to the child, not the tile: over the controls the picture hover ends, with
    // its timer and buttons, though the pointer has not left the tile.
    QApplication::sendEvent(tile->controlStack(), &enter);
    QVERIFY(!tile->isPictureHovered());
    QVERIFY(!tile->hoverTimerRef().isActive());
    QCOMPARE(tile->scriptBar()->currentWidget(), tile->scriptLabel());
    QVERIFY(!tile->renewalButton()->isVisible());
    QVERIFY(!tile->moduleTagLabel()->isVisible());
    QVERIFY(!tile->directOpenButton()->shown);
    QVERIFY(!tile->syncOpenButton()->shown);

    // Leaving ends the hover a moment later.
    move(tile.get(), QPoint(70, 100));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tile.get(), &leave);
    QTRY_VERIFY(!tile->isHoveredTile());
    QVERIFY(!tile->isPictureHovered());
}

void TestPreviewItem::pointerShapes()
{
    struct Case
    {
        const char *name;
        int status;
        int assistance;
        bool noClick;
        Qt::CursorShape tile;
    };
    const Case cases[] = {
        {"normal", 0, 0, false, Qt::PointingHandCursor},
        {"maintaining", 1, 0, false, Qt::ArrowCursor},
        {"cloning", 4, 0, false, Qt::ArrowCursor},
        {"expired", 3, 0, false, Qt::ArrowCursor},
        {"assisted", 0, 1, false, Qt::ArrowCursor},
        {"not clickable", 0, 0, true, Qt::ArrowCursor},
    };
    QEvent enter(QEvent::Enter);
    // Each case binds a fresh tile after changing the phone, so nothing carries over from the case
    // before. A failure prints the case's name.
    for (const Case &c : cases) {
        m_phones.at(0)->status = c.status;
        m_phones.at(0)->inAssistance = c.assistance;
        m_phones.at(0)->noclick = c.noClick;
        auto tile = boundTile(uuidOf(1));
        tile->show();
        QApplication::sendEvent(tile.get(), &enter);
        move(tile.get(), QPoint(70, 100));
        QVERIFY2(tile->cursor().shape() == c.tile, c.name);
    }

    // An optimising phone's overlay takes the pointer and offers the hand.
    m_phones.at(0)->status = 2;
    m_phones.at(0)->inAssistance = 0;
    m_phones.at(0)->noclick = false;
    auto optimizing = boundTile(uuidOf(1));
    QCOMPARE(optimizing->progressFrame()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!optimizing->progressFrame()->isHidden());

    // In synchronisation mode the picture itself is no click target.
    m_phones.at(0)->status = 0;
    auto synced = boundTile(uuidOf(1));
    synced->show();
    synced->setSyncMode(true);
    QApplication::sendEvent(synced.get(), &enter);
    move(synced.get(), QPoint(70, 100));
    QCOMPARE(synced->cursor().shape(), Qt::ArrowCursor);
}

void TestPreviewItem::statusWordsFitANarrowTile()
{
    // With the real texts loaded, the words have their true lengths; otherwise the label would
    // show its text key. Must be alive before the tile is bound.
    EnglishTexts english;
    QVERIFY(english.isLoaded());
    // The status wraps at words in its box; no word may reach past the box's sides.
    m_phones.at(0)->status = 2;
    m_phones.at(0)->inAssistance = 0;
    m_phones.at(0)->noclick = false;
    auto tile = boundTile(uuidOf(1), QSize(60, 140));
    tile->show();
    QLabel *text = tile->progressText();
    QCOMPARE(text->text(), QStringLiteral("Optimising the system"));
    // The style may set the font only when the widget is polished; measured earlier, the widths
    // could belong to another font.
    text->ensurePolished();
    const QFontMetrics metrics(text->font());
    // Word wrap breaks at spaces, so each word is measured alone: "Optimising", "the" and "system"
    // must each fit the label's width, the whole sentence need not.
    for (const QString &word : text->text().split(QLatin1Char(' ')))
        QVERIFY2(metrics.horizontalAdvance(word) <= text->width(), qPrintable(word));
}

void TestPreviewItem::expiredPhoneOffersOnlyTheRenewalText()
{
    m_phones.at(0)->status = 3;
    auto tile = boundTile(uuidOf(1));
    tile->show();
    QVERIFY(QTest::qWaitForWindowExposed(tile.get()));
    QPushButton *cover = tile->secondPaymentButton();
    QVERIFY(cover->isVisible());
    const QRect text = tile->renewalTextRect();
    // Takes a point in the tile's coordinates, puts the real pointer there and sends the covering
    // button a matching move in its own coordinates. The shape is read from the tile, not from the
    // button that got the event.
    const auto hoverAt = [&](QPoint inTile) {
        QCursor::setPos(tile->mapToGlobal(inTile));
        const QPoint local = cover->mapFrom(tile.get(), inTile);
        QMouseEvent event(QEvent::MouseMove, local, cover->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(cover, &event);
        return tile->cursor().shape();
    };
    // A trial placement: where the pointer does not arrive, the shapes below would say nothing, so
    // the test is skipped.
    QCursor::setPos(tile->mapToGlobal(text.center()));
    if (QCursor::pos() != tile->mapToGlobal(text.center()))
        QSKIP("this platform cannot place the pointer");
    // Two pixels below the top edge of the text, in the middle of the tile. The next two points
    // change one coordinate each: x = 2 is beside the text, y = 20 above it.
    QCOMPARE(hoverAt(QPoint(tile->width() / 2, text.top() + 2)), Qt::PointingHandCursor);
    // Beside the text, still on the picture: no click target.
    QCOMPARE(hoverAt(QPoint(2, text.top() + 2)), Qt::ArrowCursor);
    QCOMPARE(hoverAt(QPoint(tile->width() / 2, 20)), Qt::ArrowCursor);
}

void TestPreviewItem::picturePaintedRotatedOnlyWhenWide()
{
    QImage picture(20, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Upper half red, lower half blue, so one pixel on either side of the middle tells which way
    // up the picture was painted.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    }
    m_phones.at(0)->setPreviewImage(picture);

    auto portrait = boundTile(uuidOf(1), QSize(144, 292));
    QImage shot = portrait->grab().toImage();
    // The tile is 292 high with its middle at 146: row 40 lies in the upper half and row 220 in
    // the lower.
    QCOMPARE(QColor(shot.pixel(72, 40)), QColor(Qt::red));
    QCOMPARE(QColor(shot.pixel(72, 220)), QColor(Qt::blue));

    // Wider than tall: the top of the picture turns to the left.
    auto landscape = boundTile(uuidOf(1), QSize(256, 180));
    landscape->setSizeType(1);
    shot = landscape->grab().toImage();
    // The tile is 256 wide with its middle at 128: column 40 lies in the left half and column 216
    // in the right.
    QCOMPARE(QColor(shot.pixel(40, 72)), QColor(Qt::red));
    QCOMPARE(QColor(shot.pixel(216, 72)), QColor(Qt::blue));

    // Under a visible wait overlay the tile paints nothing of its own.
    m_phones.at(0)->waitState = 4;
    m_phones.at(0)->waitCountdown = 60;
    portrait->updateStatusText();
    QVERIFY(!portrait->progressFrame()->isHidden());
    shot = portrait->grab().toImage();
    QVERIFY(QColor(shot.pixel(72, 40)) != QColor(Qt::red));
}

void TestPreviewItem::longNamesEndInAnEllipsisBesideTheCheck()
{
    for (const QString &name : {QStringLiteral("Friend phone 2"), QStringLiteral("Friend phone 2 of a long lending")}) {
        // Narrow to generous widths with both names, so that shortened and whole texts can both
        // occur.
        for (const int width : {110, 144, 200}) {
            m_phones.at(0)->nametag = name;
            auto tile = boundTile(uuidOf(1), QSize(width, 292));
            tile->show();
            QCheckBox *box = tile->checkBox();
            const QString where = QStringLiteral("%1 at %2: \"%3\"").arg(name).arg(width).arg(box->text());
            QVERIFY2(box->isVisible(), qPrintable(where));
            // Beside the indicator, the shown words end before the box does,
            // and so before the more button beside it.
            QStyleOptionButton option;
            option.initFrom(box);
            // The part of the box left for the words once the indicator has taken its place. The
            // box's full width would let a text pass that is really cut.
            const QRect words = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= words.width(), qPrintable(where));
            QVERIFY2(box->geometry().right() < tile->moreButton()->geometry().left() || tile->moreButton()->isHidden(),
                     qPrintable(where));
            // Either the whole name or one ending in the ellipsis character; a name cut without a
            // mark fails.
            QVERIFY2(box->text() == name || box->text().endsWith(QChar(0x2026)), qPrintable(where));
        }
    }
}

namespace {
// The columns from the leftmost to the rightmost light pixel within the area
// of a picture: how wide the white text drawn there shows.
int tileInkWidth(const QImage &image, const QRect &area)
{
    // Starts crossed over, so the first light pixel sets both ends and an area without any gives
    // 0. For columns 10 to 19 it starts with left 20 and right 9; light pixels at 12 and 17 give
    // 17 - 12 + 1 = 6.
    int left = area.right() + 1;
    int right = area.left() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Faint edges of smoothed letters fall below the limit. Anything else this bright
            // inside the area counts as text, so the background there has to be darker.
            if (qGray(image.pixel(x, y)) > 160) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return right < left ? 0 : right - left + 1;
}

// The same for the whole text alone, drawn white in the font.
int tileTextInkWidth(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    // The text is centred, so the extra 20 leaves about 10 pixels on each side and letters
    // reaching past their advance are not cut.
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    // Ends the painting before the pixels are read. The same scan and limit as for the tile's
    // picture keep the two widths comparable.
    painter.end();
    return tileInkWidth(image, image.rect());
}
} // namespace

void TestPreviewItem::syncLabelsReadWhole()
{
    // The English texts in the theme's style, as the console shows them.
    EnglishTexts english;
    QVERIFY(english.isLoaded());
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
    // The style sheet belongs to the whole application. The guard removes it even when a check
    // returns early, so later tests are not laid out with it.
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });

    // The open buttons over a selected phone's picture in sync mode, on a
    // normal tile upright and turned.
    struct Shape
    {
        QSize size;
        int sizeType;
    };
    for (const Shape &shape : {Shape{QSize(144, 292), 0}, Shape{QSize(256, 180), 1}}) {
        m_phones.at(0)->setSelected(true, false);
        auto tile = boundTile(uuidOf(1), shape.size);
        tile->setSizeType(shape.sizeType);
        tile->setSyncMode(true);
        tile->show();
        QVERIFY(QTest::qWaitForWindowExposed(tile.get()));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(tile.get(), &enter);
        move(tile.get(), QPoint(tile->width() / 2 + 1, 10));
        QVERIFY(tile->syncOpenButton()->shown);
        QFont font = tile->font();
        // Has to match the font the tile paints these buttons with, because both the fit and the
        // ink width are measured with it.
        font.setPixelSize(tile->textPixelSize() - 2);
        const QImage shot = tile->grab().toImage();
        for (const VirtualButtonItem *button : {tile->syncOpenButton(), tile->directOpenButton()}) {
            const QString where = QStringLiteral("\"%1\" on %2 x %3")
                                      .arg(button->text)
                                      .arg(shape.size.width())
                                      .arg(shape.size.height());
            // Accepts the two English texts and nothing else, so a text key left untranslated
            // fails before anything is measured.
            QVERIFY2(button->text == QLatin1String("Open") || button->text == QLatin1String("Open as leader"),
                     qPrintable(where));
            const QRect r = button->rect;
            QVERIFY2(QFontMetrics(font).horizontalAdvance(button->text) <= r.width(), qPrintable(where));
            QVERIFY2(QRect(0, 0, tile->width(), tile->height()).contains(r), qPrintable(where));
            // Drawn: the row of the text below the icon shows every letter.
            const int middle = r.top() + int(0.3 * r.height()) + r.height() / 2;
            const QRect row(r.left(), middle - 9, r.width(), 18);
            // Two pixels of slack for letters smoothed differently at another position; a missing
            // letter costs more than that.
            QVERIFY2(qAbs(tileInkWidth(shot, row) - tileTextInkWidth(font, button->text)) <= 2, qPrintable(where));
        }
        m_phones.at(0)->setSelected(false, false);
    }

    // The band over the picture of the phone whose window leads.
    static int round = 0;
    // Process id and round make the names unique, so test programs running side by side do not
    // meet on the same servers or shared buffers. The counter is raised here and reused as it is
    // for the leader, so both names carry the same round.
    const QString suffix = QStringLiteral("pi%1x%2").arg(QCoreApplication::applicationPid()).arg(++round);
    const QString leader = QStringLiteral("lead%1x%2").arg(QCoreApplication::applicationPid()).arg(round);
    const QJsonArray phones{QJsonObject{{"guestuuid", leader}, {"ip", "10.0.0.1"}, {"port", "5000"},
                                        {"nametag", "Leader"}, {"currenttime", "1700000000"},
                                        {"endtime", "1800000000"}}};
    PhoneManager::getInstance()->onReloadConfig(
        QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{
                                            {"groupid", "1"}, {"groupname", "One"}, {"isdefault", "1"}, {"list", phones}}})
                              .toJson()),
        true);
    ClientManager *windows = ClientManager::getInstance();
    // The servers must be listening under this suffix before the fake window connects to it.
    QVERIFY(windows->startServers(suffix));
    FakePhoneWindow window(suffix, leader);
    QVERIFY(window.isConnected());
    // Names the window's phone and process; after this request the manager counts the phone as
    // connected, which is waited for before it is made leader.
    window.sendRequest(QStringLiteral("getinitparam##%1##%2").arg(leader).arg(QCoreApplication::applicationPid()));
    QTRY_VERIFY_WITH_TIMEOUT(windows->isClientConnected(leader), TestWaits::reply);
    SharedCyclicInputSyncBuffer ring;
    QVERIFY(ring.open(leader));
    QVERIFY(ring.startSync(leader));
    SynchronizerManager::getInstance()->startLeader(leader);
    // Runs even when a later check fails. Being declared after the window and the ring, it is
    // destroyed before them, so the leader is stopped while both still exist.
    const auto stopLeading = qScopeGuard([leader] { SynchronizerManager::getInstance()->stopLeader(leader); });
    QCOMPARE(SynchronizerManager::getInstance()->leaderUuids(), QStringList{leader});

    auto tile = boundTile(leader);
    tile->setSyncMode(true);
    tile->show();
    QVERIFY(QTest::qWaitForWindowExposed(tile.get()));
    // Asks for the state at once instead of waiting for the tile's own next refresh, which may be
    // as far off as the long interval.
    tile->refreshRunningState();
    QVERIFY(tile->stateStack()->isVisible());
    RevolvingLanternLabel *band = tile->syncingLabel();
    QCOMPARE(tile->stateStack()->currentWidget(), band);
    QVERIFY(band->text() != QLatin1String("Lb_DeviceSyncing"));
    // Standing still and whole, not running past cut at both ends.
    QVERIFY(!band->isScrolling());
    const QImage shot = tile->grab().toImage();
    // Scans just the band's place in the tile, so other light text is not measured with it. A text
    // cut at its ends would come out narrower than the whole one below.
    const int shown = tileInkWidth(shot, tile->stateStack()->geometry());
    const int whole = tileTextInkWidth(band->firstLabel()->font(), band->text());
    QVERIFY2(qAbs(shown - whole) <= 2, qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(whole)));
}

// The generated moc code is included below because the Q_OBJECT class is declared in this source
// file, not in a header.
QTEST_MAIN(TestPreviewItem)
#include "tst_previewitem.moc"
