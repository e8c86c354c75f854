/*
 * Checks the preview grid from outside: lists of phones go in, clicks, resizes and mouse events
 * follow, and the outcome is read from the tiles, the signals, the bus and the phones themselves.
 * Tests build the window with makeGrid() before any setList(), because the number of tiles on a
 * page depends on the laid-out size. The login name, the sync limit and the rubber band's start
 * live in globals and singletons that outlast a test, so init() sets them afresh before each one.
 * The mouse helpers and tileCentre() share the body's coordinates.
 */
#include "preview/PreviewWidget.h"

#include "BusSpy.h"
#include "PreviewFixture.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"
#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/UserManager.h"
#include "preview/FrameSelectManager.h"
#include "preview/PageNavigator.h"
#include "preview/PreviewGeometry.h"
#include "preview/PreviewBody.h"
#include "preview/PreviewItem.h"
#include "shell/ConsoleGlobals.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace previewtest;

// Answers bus services the way the shop and the login would, and records
// what it was asked.
class ServiceRecorder : public QObject
{
    Q_OBJECT
public:
    // Found by its name, which the tests pass as the string "onService", so it has to stay
    // invokable and keep its spelling. A null payload is recorded as an invalid QVariant, which
    // keeps the size of the list equal to the number of calls.
    Q_INVOKABLE QVariant onService(QVariant *payload)
    {
        calls.append(payload ? *payload : QVariant());
        return QVariant(0);
    }
    QVariantList calls;
};

class TestPreviewWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void emptyListShowsTheEmptyPage();
    void emptyPageTextsFollowTheReason();
    void pagesEndWithTheAddPhoneTile();
    void keptPageIsPulledBackWhenTheListShrinks();
    void zeroPerPageChangesNothing();
    void selectionCountOverTheWholeList();
    void syncLimitUnchecksTheTileOverTheLimit();
    void refreshButtonTakesOneClickPerPeriod();
    void emptyPageButtonLeadsToShopOrLogin();
    void bodyReusesParkedTiles();
    void rubberBandSelectsAndReleasesTiles();
    void rubberBandRespectsModeAndLimit();

private:
    void makeGrid();
    // Shows the list and lets the page's layout settle, as the event loop would.
    void setList(const QList<ItemInfo *> &phones, bool resetPage, bool filtered);
    void setPrevMode(int mode);
    void press(QPoint pos);
    void drag(QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton);
    void release(QPoint pos);
    QPoint tileCentre(int index) const;

    // Members are destroyed in reverse order, so the grid would go before the folder even without
    // cleanup(); keep this order.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<PreviewWidget> m_grid;
};

void TestPreviewWidget::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions.
    QVERIFY(WidgetTestEnv::setUp());
}

void TestPreviewWidget::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    // Far above the longest list used here, 60 phones, so the limit stays out of the way until a
    // test lowers it.
    gMaxSyncNum = 1000;
    // A non-empty name counts as signed in; tests clear it to get the signed-out behaviour.
    UserManager::getInstance()->username = QStringLiteral("someone");
    // A failed check returns from its test at once, perhaps in the middle of a drag, so a band
    // left over from there is dropped here.
    FrameSelectManager::getInstance()->reset();
}

void TestPreviewWidget::cleanup()
{
    // The grid was given plain pointers to the phones, so it goes first, then the phones, then the
    // folder.
    m_grid.reset();
    clearPhones();
    m_folder.reset();
    UserManager::getInstance()->username.clear();
}

void TestPreviewWidget::cleanupTestCase()
{
    // Done here rather than in cleanup(), because the tests share these singletons, and while the
    // application object still exists.
    SynchronizerManager::release();
    ClientManager::release();
    MessageCenter::release();
}

// Room for two rows of several tiles; how many depends on the screen (a
// small screen shrinks them), so the tests read the count off the grid.
void TestPreviewWidget::makeGrid()
{
    m_grid = std::make_unique<PreviewWidget>(nullptr);
    m_grid->resize(900, 700);
    m_grid->show();
    // A child's isVisible() is true only when its window is shown too, and the tests check
    // visibility this way, so the window must be up before they start.
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

// With resetPage the grid goes back to page 0, without it the current page is kept as far as the
// new list allows. The filtered flag tells an empty list caused by a filter from an account or
// group without phones.
void TestPreviewWidget::setList(const QList<ItemInfo *> &phones, bool resetPage, bool filtered)
{
    m_grid->setDeviceList(phones, resetPage, filtered);
    QCoreApplication::processEvents();
}

// Mode 1 shows only the selected phones, mode 0 is the ordinary view.
void TestPreviewWidget::setPrevMode(int mode)
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::prev_mode, mode);
}

// sendEvent() delivers straight to the body and returns when it has been handled, so the result
// can be checked on the next line. It does not take ownership, which is why the event may live on
// the stack.
void TestPreviewWidget::press(QPoint pos)
{
    QMouseEvent event(QEvent::MouseButtonPress, pos, m_grid->body()->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(m_grid->body(), &event);
}

void TestPreviewWidget::drag(QPoint pos, Qt::MouseButtons buttons)
{
    // A move is not caused by a button, hence NoButton as the event's own one; the held buttons
    // come separately, and passing none there imitates plain hovering.
    QMouseEvent event(QEvent::MouseMove, pos, m_grid->body()->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(m_grid->body(), &event);
}

void TestPreviewWidget::release(QPoint pos)
{
    // The held buttons describe the state after the event, so the left one is named as the cause
    // but is no longer among them.
    QMouseEvent event(QEvent::MouseButtonRelease, pos, m_grid->body()->mapToGlobal(pos), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_grid->body(), &event);
}

QPoint TestPreviewWidget::tileCentre(int index) const
{
    // The tiles are direct children of the body, so their geometry is already in the coordinates
    // that press(), drag() and release() expect.
    return m_grid->body()->items().at(index)->geometry().center();
}

void TestPreviewWidget::emptyListShowsTheEmptyPage()
{
    makeGrid();
    setList({}, true, false);
    QVERIFY(m_grid->emptyPage()->isVisible());
    QVERIFY(!m_grid->body()->isVisible());
    // The add-phone tile takes a place as well: no phones plus one tile still make one page.
    QCOMPARE(m_grid->navigator()->pageCount(), 1);
    QVERIFY(m_grid->currentPageItems().isEmpty());

    setList(loadPhones(3), true, false);
    QVERIFY(!m_grid->emptyPage()->isVisible());
    QVERIFY(m_grid->body()->isVisible());
    QVERIFY(m_grid->perPage() >= 8);
    // The body holds a tile for each place on the page, used or not, while currentPageItems()
    // lists just the phones, here 3.
    QCOMPARE(m_grid->perPage(), m_grid->body()->items().size());
    QCOMPARE(m_grid->currentPageItems().size(), 3);
}

void TestPreviewWidget::emptyPageTextsFollowTheReason()
{
    makeGrid();
    setList({}, true, false);
    // The texts are compared by their translation keys.
    QCOMPARE(m_grid->hintLabel()->text(), QStringLiteral("Lb_CurrentGroupHasNoDeviceNeedAdd"));
    QCOMPARE(m_grid->imageStack()->currentWidget(), m_grid->addImage());
    // The hand tells the user that the button leads somewhere; with a filter at work it does not,
    // and the cursor is an arrow below.
    QCOMPARE(m_grid->addDeviceButton()->cursor().shape(), Qt::PointingHandCursor);

    // With groups switched off the hint must not speak of a current group.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::enableGroup, false);
    setList({}, true, false);
    QCOMPARE(m_grid->hintLabel()->text(), QStringLiteral("Lb_NoDeviceNeedAdd"));

    setList({}, true, true);
    QCOMPARE(m_grid->hintLabel()->text(), QStringLiteral("Lb_NoDeviceMeetFilter"));
    QCOMPARE(m_grid->imageStack()->currentWidget(), m_grid->noMatchImage());
    QCOMPARE(m_grid->addDeviceButton()->cursor().shape(), Qt::ArrowCursor);

    // Signed in, the account's list still on its way: no "no phone" yet, and
    // the empty page's button sells nothing meanwhile.
    ServiceRecorder shop;
    MessageCenter::defaultCenter()->registerModuleServiceMessage("JUMP_TO_PAYMENT", "onService", &shop);
    m_grid->showListLoading();
    QVERIFY(m_grid->emptyPage()->isVisible());
    QCOMPARE(m_grid->hintLabel()->text(), QStringLiteral("Lb_LoadingDeviceList"));
    QVERIFY(!m_grid->imageStack()->isVisible());
    m_grid->addDeviceButton()->click();
    QVERIFY(shop.calls.isEmpty());
    // The recorder lives in this function, so its registration has to end before the function
    // does.
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage("JUMP_TO_PAYMENT");
    // Any list that arrives ends the loading state, even an empty one, and brings the picture
    // back.
    setList({}, true, false);
    QVERIFY(!m_grid->isListLoading());
    QVERIFY(m_grid->imageStack()->isVisible());

    // Showing only selected phones while the account has some.
    loadPhones(2);
    setPrevMode(1);
    setList({}, true, false);
    QCOMPARE(m_grid->hintLabel()->text(), QStringLiteral("Lb_PlsSelectedDevices"));
    QCOMPARE(m_grid->imageStack()->currentWidget(), m_grid->selectImage());
}

void TestPreviewWidget::pagesEndWithTheAddPhoneTile()
{
    makeGrid();
    // This first list serves to measure how many tiles fit. With 10 to a page, 9 phones and the
    // add-phone tile fill one page, while 10 phones need 11 places and so two pages.
    QList<ItemInfo *> phones = loadPhones(40);
    setList(phones, true, false);
    const int per = m_grid->perPage();
    phones = phones.mid(0, per);
    setList(phones.mid(0, per - 1), true, false);
    QCOMPARE(m_grid->navigator()->pageCount(), 1);
    PreviewItem *last = m_grid->body()->items().at(per - 1);
    QVERIFY(last->isVisible());
    QVERIFY(last->isEmptyTile());

    // A full page of phones: the add-phone tile opens a page of its own.
    setList(phones, true, false);
    QCOMPARE(m_grid->navigator()->pageCount(), 2);
    QCOMPARE(m_grid->currentPageItems(), phones);
    // Set up after the list is in, so it counts the page turn alone, which must report the
    // selection exactly once.
    QSignalSpy counts(m_grid.get(), &PreviewWidget::sigSelectCountChanged);
    m_grid->navigator()->nextButton()->click();
    QCOMPARE(m_grid->currentPage(), 1);
    QVERIFY(m_grid->currentPageItems().isEmpty());
    const QList<PreviewItem *> tiles = m_grid->body()->items();
    QVERIFY(tiles.at(0)->isVisible());
    QVERIFY(tiles.at(0)->isEmptyTile());
    // The places behind the add-phone tile stay hidden rather than showing more empty tiles.
    for (int i = 1; i < tiles.size(); ++i)
        QVERIFY(!tiles.at(i)->isVisible());
    QCOMPARE(counts.count(), 1);
}

void TestPreviewWidget::keptPageIsPulledBackWhenTheListShrinks()
{
    makeGrid();
    QList<ItemInfo *> phones = loadPhones(60);
    setList(phones, true, false);
    const int per = m_grid->perPage();
    // With 10 to a page this is 35 phones and the add-phone tile, 36 places on pages 0 to 3, with
    // phones 30 to 34 on the last. The 60 loaded phones are enough for up to 18 tiles a page.
    phones = phones.mid(0, 3 * per + 5);
    setList(phones, true, false);
    m_grid->showPage(3, false);
    QCOMPARE(m_grid->currentPage(), 3);
    QCOMPARE(m_grid->currentPageItems(), phones.mid(3 * per));

    // Now 25 phones and the tile need three pages, so page 3 is gone and the last one, 2, takes
    // over in both the grid and its navigator.
    setList(phones.mid(0, 2 * per + 5), false, false);
    QCOMPARE(m_grid->currentPage(), 2);
    QCOMPARE(m_grid->navigator()->currentPage(), 2);
    // Growing the list again does not bring the former page 3 back; the pulled-back page is the
    // one now kept.
    setList(phones, false, false);
    QCOMPARE(m_grid->currentPage(), 2);
    setList(phones, true, false);
    QCOMPARE(m_grid->currentPage(), 0);
}

void TestPreviewWidget::zeroPerPageChangesNothing()
{
    makeGrid();
    QList<ItemInfo *> phones = loadPhones(40);
    setList(phones, true, false);
    const int per = m_grid->perPage();
    setList(phones.mid(0, 2 * per + 5), true, false);
    m_grid->showPage(2, false);
    // Zero tiles a page gives no usable page count, so the call must leave the size, the page and
    // the navigator as they were.
    m_grid->onPreviewNumPerPageChanged(0);
    QCOMPARE(m_grid->perPage(), per);
    QCOMPARE(m_grid->currentPage(), 2);
    QCOMPARE(m_grid->navigator()->pageCount(), 3);

    // A larger page pulls the current page back to the new last one.
    m_grid->onPreviewNumPerPageChanged(2 * per);
    QCOMPARE(m_grid->navigator()->pageCount(), 2);
    QCOMPARE(m_grid->currentPage(), 1);
}

void TestPreviewWidget::selectionCountOverTheWholeList()
{
    makeGrid();
    const QList<ItemInfo *> phones = loadPhones(25);
    // Phones 2 and 3 are selected like 4 and 20 but are left out of the count, one for its status,
    // the other for being in assistance; that leaves 2.
    phones.at(2)->status = 1;
    phones.at(3)->inAssistance = 1;
    for (int i : {2, 3, 4, 20})
        phones.at(i)->setSelected(true, false);
    // In place before the list is set, so the count that setList() reports is caught.
    QSignalSpy counts(m_grid.get(), &PreviewWidget::sigSelectCountChanged);
    setList(phones, true, false);
    // Guarantees that phone 20 lies beyond the first page, whose indexes end at 19 at most;
    // otherwise the count would not prove that it covers other pages.
    QVERIFY(m_grid->perPage() <= 20);
    QCOMPARE(counts.last().at(0).toInt(), 2);
    QCOMPARE(PreviewWidget::countSelected(phones), 2);
    QVERIFY(m_grid->selectionLabel()->text().contains(QStringLiteral("Lb_SelectCount")));

    auto *onlySelected = new QCheckBox;
    onlySelected->setChecked(true);
    m_grid->setShowSelectedButton(onlySelected);
    QCOMPARE(m_grid->selectionLabel()->text(), QStringLiteral("Lb_SelectCountOnlyShowSelect"));
    // The click unticks the box, and the label has to follow without updateSelectCount() being
    // called.
    onlySelected->click();
    QCOMPARE(m_grid->selectionLabel()->text(), QStringLiteral("Lb_SelectCount"));

    UserManager::getInstance()->username.clear();
    // Clearing the name is not announced to the grid, so the label is refreshed by hand.
    m_grid->updateSelectCount();
    QVERIFY(m_grid->selectionLabel()->text().isEmpty());
}

void TestPreviewWidget::syncLimitUnchecksTheTileOverTheLimit()
{
    makeGrid();
    gMaxSyncNum = 2;
    const QList<ItemInfo *> phones = loadPhones(5);
    setList(phones, true, false);
    // Spies on the message that must follow the refused click at the end.
    BusSpy bus({QStringLiteral("UPDATE_DATA")});
    const QList<PreviewItem *> tiles = m_grid->body()->items();

    // Outside synchronised operation there is no limit here.
    for (int i = 0; i < 3; ++i)
        tiles.at(i)->checkBox()->click();
    QCOMPARE(PreviewWidget::countSelected(phones), 3);
    for (int i = 0; i < 3; ++i)
        tiles.at(i)->checkBox()->click();
    QCOMPARE(PreviewWidget::countSelected(phones), 0);

    m_grid->setSyncMode(true);
    QVERIFY(tiles.at(0)->isSyncMode());
    tiles.at(0)->checkBox()->click();
    tiles.at(1)->checkBox()->click();
    QCOMPARE(PreviewWidget::countSelected(phones), 2);
    // Forgets the messages of the clicks so far, so that the count at the end belongs to the third
    // tile alone.
    bus.clear();

    QString shown;
    // The box is modal and click() does not return until it closes, so the answer is queued first
    // and runs inside the box's own event loop.
    QTimer::singleShot(0, this, [&shown] {
        auto *box = qobject_cast<RodeMsgBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        const auto labels = box->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            shown += label->text();
        box->reject();
    });
    tiles.at(2)->checkBox()->click();
    QVERIFY2(shown.contains(QStringLiteral("Tips_SelectCountReachLimitForSync")), qPrintable(shown));
    // The phone, its checkbox and the total must agree again; a box left ticked over an unselected
    // phone would mislead the user.
    QVERIFY(!phones.at(2)->isSelected());
    QVERIFY(!tiles.at(2)->checkBox()->isChecked());
    QCOMPARE(PreviewWidget::countSelected(phones), 2);
    QCOMPARE(bus.count(QStringLiteral("UPDATE_DATA")), 1);
}

void TestPreviewWidget::refreshButtonTakesOneClickPerPeriod()
{
    makeGrid();
    QSignalSpy refreshes(m_grid.get(), &PreviewWidget::sigRefreshPrev);
    m_grid->refreshButton()->click();
    QCOMPARE(m_grid->refreshButton()->text(), QStringLiteral("Btn_RefreshingPrev"));
    QCOMPARE(m_grid->refreshButton()->property("refreshing").toBool(), true);
    // Falls within the period of the first click and must not be passed on.
    m_grid->refreshButton()->click();
    QCOMPARE(refreshes.count(), 1);

    // Polls with the event loop running until the period is over; text and property have to come
    // back together.
    QTRY_COMPARE(m_grid->refreshButton()->text(), QStringLiteral("Btn_RefreshPrev"));
    QCOMPARE(m_grid->refreshButton()->property("refreshing").toBool(), false);
    m_grid->refreshButton()->click();
    QCOMPARE(refreshes.count(), 2);
}

void TestPreviewWidget::emptyPageButtonLeadsToShopOrLogin()
{
    ServiceRecorder shop;
    ServiceRecorder login;
    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->registerModuleServiceMessage("JUMP_TO_PAYMENT", "onService", &shop);
    bus->registerModuleServiceMessage("REQUEST_USER_LOGIN", "onService", &login);
    makeGrid();

    // A filter hides the phones here, so neither buying nor signing in would help, and the click
    // asks nobody.
    setList({}, true, true);
    m_grid->addDeviceButton()->click();
    QVERIFY(shop.calls.isEmpty());
    QVERIFY(login.calls.isEmpty());

    setList({}, true, false);
    m_grid->addDeviceButton()->click();
    QCOMPARE(shop.calls.size(), 1);
    QCOMPARE(shop.calls.at(0).toList(), QVariantList{0});

    // The list is not set again: the button looks at the login when clicked, not when the page was
    // filled.
    UserManager::getInstance()->username.clear();
    m_grid->addDeviceButton()->click();
    QCOMPARE(login.calls.size(), 1);

    // Only-selected mode while the account has phones: nothing to buy here.
    UserManager::getInstance()->username = QStringLiteral("someone");
    loadPhones(1);
    setPrevMode(1);
    m_grid->addDeviceButton()->click();
    // Still the one call from before.
    QCOMPARE(shop.calls.size(), 1);

    bus->unregisterModuleServiceMessage("JUMP_TO_PAYMENT");
    bus->unregisterModuleServiceMessage("REQUEST_USER_LOGIN");
}

void TestPreviewWidget::bodyReusesParkedTiles()
{
    makeGrid();
    const QList<ItemInfo *> phones = loadPhones(12);
    setList(phones, true, false);
    PreviewBody *body = m_grid->body();
    const QList<PreviewItem *> wide = body->items();
    const int per = wide.size();

    // Narrower: fewer columns fit; the surplus is parked, hidden and unbound.
    m_grid->resize(500, 700);
    // The new layout may arrive through the event loop, so the test waits for it instead of
    // reading the count at once.
    QTRY_VERIFY(body->items().size() < per);
    const int fewer = body->items().size();
    // No tile gets lost: going from 10 to 6, for example, must leave 4 parked.
    QCOMPARE(body->parkedItems().size(), per - fewer);
    for (PreviewItem *parked : body->parkedItems()) {
        QVERIFY(parked->isHidden());
        QVERIFY(parked->uuid().isEmpty());
    }
    QCOMPARE(m_grid->perPage(), fewer);
    // 13 is the 12 phones plus the add-phone tile; at 6 a page that makes 3 pages.
    QCOMPARE(m_grid->navigator()->pageCount(), PreviewGeometry::pageCount(13, fewer));

    m_grid->resize(900, 700);
    QTRY_COMPARE(body->items().size(), per);
    QVERIFY(body->parkedItems().isEmpty());
    // The same tiles, no new ones.
    for (PreviewItem *tile : body->items())
        QVERIFY(wide.contains(tile));
    // Counts every tile the body owns, so one created needlessly and kept outside both lists would
    // show up.
    QCOMPARE(body->findChildren<PreviewItem *>(QString(), Qt::FindDirectChildrenOnly).size(), per);

    // Landscape swaps the tile's sides before the columns are counted.
    const QSize picture = body->sizeTable().at(0);
    m_grid->setPreviewSize(1, 0);
    // The bar is added after the swap: a picture of 100 by 200 with a bar of 30 gives a tile of
    // 200 by 130.
    QCOMPARE(body->items().at(0)->size(), QSize(picture.height(), picture.width() + body->bottomBarHeight()));
    QCOMPARE(body->items().at(0)->getSizeType(), 1);
    // Back to portrait, with the second argument now changing the spacing and the height of the
    // bar.
    m_grid->setPreviewSize(0, 1);
    QCOMPARE(body->spacing(), 5);
    QCOMPARE(body->items().at(0)->bottomBarHeight(), 24);
}

void TestPreviewWidget::rubberBandSelectsAndReleasesTiles()
{
    makeGrid();
    const QList<ItemInfo *> phones = loadPhones(9);
    // Selected beforehand and never under the band, so the counts below start at 1 and it must
    // survive the drag.
    phones.at(7)->setSelected(true, false);
    setList(phones, true, false);
    BusSpy bus({QStringLiteral("UPDATE_DATA_FROM_PREVIEW")});

    // Moving with no button held does nothing.
    press(tileCentre(0));
    // Forgets the press, so the move below has neither a start nor a held button.
    FrameSelectManager::getInstance()->reset();
    drag(tileCentre(2), Qt::NoButton);
    QCOMPARE(PreviewWidget::countSelected(phones), 1);

    // A small wobble selects nothing.
    press(tileCentre(0));
    // Eight pixels each way from the press is still taken for an unsteady hand, not for a band.
    drag(tileCentre(0) + QPoint(8, 8));
    QCOMPARE(PreviewWidget::countSelected(phones), 1);

    // Over three tiles, then back over one: the two left go back.
    drag(tileCentre(2));
    QVERIFY(phones.at(0)->isSelected());
    QVERIFY(phones.at(1)->isSelected());
    QVERIFY(phones.at(2)->isSelected());
    QVERIFY(m_grid->body()->items().at(2)->checkBox()->isChecked());
    // The press from before is still held. The point is within the first tile, yet far enough from
    // the start to count as a band.
    drag(tileCentre(0) + QPoint(20, 0));
    QVERIFY(phones.at(0)->isSelected());
    QVERIFY(!phones.at(1)->isSelected());
    QVERIFY(!phones.at(2)->isSelected());
    release(tileCentre(0) + QPoint(20, 0));
    QVERIFY(phones.at(0)->isSelected());
    // The mark of the band ends with the release, while the selection it made stays.
    QVERIFY(!phones.at(0)->isFrameSelected());
    // Untouched by the band: still selected.
    QVERIFY(phones.at(7)->isSelected());
    // The release moves the start from tile 0 to a point far outside the body.
    QCOMPARE(FrameSelectManager::getInstance()->startPos(), QPoint(-65535, -65535));
    // A lower bound, as the number of messages depends on how the moves are handled.
    QVERIFY(bus.count(QStringLiteral("UPDATE_DATA_FROM_PREVIEW")) >= 3);
}

void TestPreviewWidget::rubberBandRespectsModeAndLimit()
{
    makeGrid();
    const QList<ItemInfo *> phones = loadPhones(9);
    setList(phones, true, false);

    setPrevMode(1);
    // In only-selected mode the same drag over several tiles must leave the selection alone.
    press(tileCentre(0));
    drag(tileCentre(4));
    release(tileCentre(4));
    QCOMPARE(PreviewWidget::countSelected(phones), 0);

    setPrevMode(0);
    gMaxSyncNum = 3;
    m_grid->setSyncMode(true);
    // Taken from the tiles, not the phones, because the page may have more or fewer places than 9.
    const int last = m_grid->body()->items().size() - 1;
    press(tileCentre(0));
    drag(tileCentre(last));
    release(tileCentre(last));
    // The band covers more phones than the limit, so it has to stop at 3, with the phone where it
    // began among them.
    QCOMPARE(PreviewWidget::countSelected(phones), 3);
    QVERIFY(phones.at(0)->isSelected());
    QVERIFY(!phones.at(8)->isSelected());
}

// Creates the QApplication that widgets need. The moc output is included below because classes
// with Q_OBJECT are defined in this source file, and it must follow them.
QTEST_MAIN(TestPreviewWidget)
#include "tst_previewwidget.moc"
