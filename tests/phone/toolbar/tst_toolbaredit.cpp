#include "DesktopDragLoop.h"
#include "MessageBoxAnswerer.h"
#include "WidgetTestEnv.h"
#include "phone/mainwindow/PhoneWindowFixture.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "mainwindow/ToolbarItems.h"
#include "mainwindow/WindowToolbar.h"
#include "toolbar/ActionItemsList.h"
#include "toolbar/ToolBarEdit.h"
#include "widgets/AppStyle.h"
#include "widgets/RodeToolBar.h"

#include <QDataStream>
#include <QDrag>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionViewItem>
#include <QTranslator>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
// What a drop onto the list at the position did, as the drag loop would report it.
Qt::DropAction dropOnList(ActionItemsList *list, const QMimeData *data, QPoint at)
{
    // Drag events go to the viewport, as a scroll area's content receives them there. A refused
    // enter ends the sequence, so the list gets no move or drop for data it did not want.
    QWidget *target = list->viewport();
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// The payload of a dragged item as the lists expect it: one 32-bit number, four bytes in
// QDataStream's default big-endian order, so id 3 becomes 00 00 00 03.
QByteArray idBytes(qint32 id)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << id;
    return bytes;
}

// Reads the settings instead of the lists, so a test can tell an arrangement that was saved from
// one that is merely shown.
QString storedList(const char *key)
{
    return RodeConfig::getInstance()->getRodeConfig(QStringLiteral("toolbarsetting"), QLatin1String(key)).toString();
}
} // namespace

// The toolbar editor: both lists from the settings, dragging within and
// between them, save and reset, and what hostile settings or drops do.
class TestToolBarEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadsBothListsAsStored();
    void listsAreOneOrTwoRowsHigh_data();
    void listsAreOneOrTwoRowsHigh();
    void draggingMovesItems_data();
    void draggingMovesItems();
    void slotsFollowThePointer_data();
    void slotsFollowThePointer();
    void dropsLandUnderThePointer_data();
    void dropsLandUnderThePointer();
    void repeatedPointerDragsAllCount();
    void dialogReturnsToItsSize();
    void highlightStaysWithTheDroppedItem_data();
    void highlightStaysWithTheDroppedItem();
    void defaultsAskFirst();
    void saveWritesWhatItShowsAndResetStaysOpen();
    void hostileDropsAreIgnored_data();
    void hostileDropsAreIgnored();
    void thousandsOfEntriesStayBounded();
    void hintReadsLikeTheListTitles();
    void labelsReadInOneSizeAndHintOnOneLine();

private:
    ToolBarEdit *openEditor(int features);
    // Drags the item at the row of one list to the middle of a cell of a list.
    void drag(ActionItemsList *from, int row, ActionItemsList *to, QPoint at);
    // A drag the way a user makes it: press, moves over the target list along
    // path, release at its last point; what the list showed at that point,
    // with -1 for the drop marker.
    QList<int> pointerDrag(ActionItemsList *from, int row, ActionItemsList *to, const QList<QPoint> &path);
    // In viewport coordinates and for the layout at the time of the call; a drag shifts the items,
    // so take the points before it starts.
    QPoint cellCentre(ActionItemsList *list, int row) const;

    // Made anew before each test function and data row, and reset after it, so the window and
    // editor of one row never reach the next.
    std::unique_ptr<PhoneWindowFixture> m_fixture;
};

void TestToolBarEdit::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
}

void TestToolBarEdit::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
}

void TestToolBarEdit::cleanup()
{
    m_fixture.reset();
}

ToolBarEdit *TestToolBarEdit::openEditor(int features)
{
    // The features are set before the editor opens because they decide which rows it hides. An
    // existing window is kept, which lets a test write settings after initialize() and lets a
    // second call reopen the same editor.
    m_fixture->info->featuresupport = features;
    if (!m_fixture->window) {
        m_fixture->window = std::make_unique<MainWindow>(nullptr);
        m_fixture->window->initialize();
    }
    m_fixture->window->clickToolBarEdit();
    ToolBarEdit *edit = m_fixture->window->toolbar()->toolBarEdit();
    return edit;
}

QPoint TestToolBarEdit::cellCentre(ActionItemsList *list, int row) const
{
    return list->visualItemRect(list->item(row)).center();
}

void TestToolBarEdit::drag(ActionItemsList *from, int row, ActionItemsList *to, QPoint at)
{
    // Takes the place of the desktop's drag: the runner drops at once on the target list and
    // returns the action, from which the source list learns whether the item was taken.
    from->setDragRunner([to, at](QDrag *running) { return dropOnList(to, running->mimeData(), at); });
    const QPoint pressAt = cellCentre(from, row);
    QTest::mousePress(from->viewport(), Qt::LeftButton, Qt::NoModifier, pressAt);
    // Moving 8 px with the button held starts the drag. The runner is called from within this
    // event, so the move is complete when drag() returns.
    QMouseEvent move(QEvent::MouseMove, pressAt + QPoint(8, 0), from->viewport()->mapToGlobal(pressAt + QPoint(8, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(from->viewport(), &move);
}

QList<int> TestToolBarEdit::pointerDrag(ActionItemsList *from, int row, ActionItemsList *to,
                                        const QList<QPoint> &path)
{
    // Through the window, as the desktop delivers them: the button stays held
    // for every move until the release.
    QWindow *window = from->window()->windowHandle();
    const auto inWindow = [window](QWidget *widget, QPoint at) {
        return window->mapFromGlobal(widget->mapToGlobal(at));
    };
    DesktopDragLoop loop;
    from->setDragRunner([&loop](QDrag *running) { return loop.run(running); });
    // The user aims at the dialog as it is drawn, and the hand stays there,
    // whatever moves under it meanwhile.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QPoint> aimed;
    // Mapped to the window once, before the drag. Mapping during the drag would follow a list that
    // moves when the dialog grows, which a hand does not do.
    for (const QPoint &at : path)
        aimed << inWindow(to->viewport(), at);
    QList<int> shownAtDrop;
    // Runs in the middle of the drag, after the press and the first move further down have started
    // it.
    loop.whileDragging([&] {
        for (const QPoint &at : qAsConst(aimed)) {
            QTest::mouseMove(window, at);
            // A hand's moves come apart in time: the dialog lays itself out between them.
            QCoreApplication::processEvents();
        }
        // Notes what the user sees just before letting go. Hidden rows are left out, among them
        // the lifted item in a drag within one list, so the result can be compared with the order
        // wanted after the drop.
        for (int r = 0; r < to->count(); ++r) {
            if (!to->isRowHidden(r))
                shownAtDrop << (to->item(r) == to->dropPlaceholder() ? -1 : to->item(r)->data(Qt::UserRole).toInt());
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, aimed.last());
    });
    const QPoint pressAt = cellCentre(from, row);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow(from->viewport(), pressAt));
    // Starts the drag; the moves and the release in the lambda above take place before the next
    // statement.
    QTest::mouseMove(window, inWindow(from->viewport(), pressAt + QPoint(8, 0)));
    // The earlier runner refers to the local loop, which is gone after the return, so the list
    // must not keep it.
    from->setDragRunner([](QDrag *) { return Qt::IgnoreAction; });
    // Ids in these lists start at 0 and the marker counts as -1, so -2 can stand for a drag that
    // did not run exactly once.
    return loop.runs() == 1 ? shownAtDrop : QList<int>{-2};
}

void TestToolBarEdit::loadsBothListsAsStored()
{
    ToolBarEdit *edit = openEditor(0);
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->baseList()->itemIds(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 20, 21}));
    QCOMPARE(edit->hiddenList()->itemIds(), (QList<int>{16, 19, 9, 10, 11, 14, 15, 8, 12, 13, 17, 18}));
    // Without feature bits only two of the overflow items show.
    QStringList shown;
    // The list holds twelve items, yet with no feature bits ten of them are hidden. itemIds()
    // above returns them all the same, which is why visibility is checked separately here.
    for (int row = 0; row < edit->hiddenList()->count(); ++row) {
        if (!edit->hiddenList()->item(row)->isHidden())
            shown << edit->hiddenList()->item(row)->text();
    }
    QCOMPARE(shown, (QStringList{QObject::tr("ToolBtn_CleanBackgroundProcesses"), QObject::tr("ToolBtn_ClipboardContent")}));
    QListWidgetItem *item = edit->baseList()->item(0);
    QCOMPARE(item->toolTip(), QObject::tr("ToolTip_SwitchFullScreen"));
    QCOMPARE(item->data(Qt::UserRole).toInt(), 0);
    // An exact comparison: Qt::ItemIsDropEnabled must be absent, so an item is no drop target
    // itself and drops go between items.
    QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    QVERIFY(!item->icon().isNull());
    QCOMPARE(edit->baseList()->width(), 426);
    QVERIFY(edit->testAttribute(Qt::WA_SetStyle));
    // The dialog has a style of its own, which is also its child object. setStyle() does not take
    // ownership, so the parent link is what ends the style's life.
    QCOMPARE(edit->findChild<QStyle *>()->objectName().toLower(), QStringLiteral("fusion"));

    // Cancel and the next opening drop what was not saved.
    delete edit->baseList()->takeItem(0);
    for (QPushButton *button : edit->findChildren<QPushButton *>()) {
        if (button->text() == QCoreApplication::translate("ToolBarEdit", "Btn_Cancel"))
            button->click();
    }
    QVERIFY(!edit->isVisible());
    QCOMPARE(storedList("base"), defaultToolbarBaseItems());
    // Reopening gives the same dialog object, so its lists must be filled afresh from the
    // settings; the ten items include the one deleted above.
    QCOMPARE(openEditor(0), edit);
    QCOMPARE(edit->baseList()->count(), 10);
}

void TestToolBarEdit::listsAreOneOrTwoRowsHigh_data()
{
    QTest::addColumn<int>("features");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("baseHeight");
    QTest::addColumn<int>("hiddenHeight");
    QTest::newRow("defaults, no features") << 0 << defaultToolbarBaseItems() << 48 << 48;
    // A row of cells is 48 px high. With every feature the twelve panel items need two rows, 96
    // px; without features two are visible and one row is enough. An empty list still keeps one
    // row, so there is room to drop on.
    QTest::newRow("defaults, every feature") << 1023 << defaultToolbarBaseItems() << 48 << 96;
    QTest::newRow("one item") << 0 << "0" << 48 << 48;
    QTest::newRow("nothing") << 0 << "" << 48 << 48;
}

void TestToolBarEdit::listsAreOneOrTwoRowsHigh()
{
    QFETCH(int, features);
    QFETCH(QString, base);
    QFETCH(int, baseHeight);
    QFETCH(int, hiddenHeight);
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
    // Written after initialize() and before the editor opens, so this is the value the editor
    // loads.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::base, base);
    ToolBarEdit *edit = openEditor(features);
    QCOMPARE(edit->baseList()->height(), baseHeight);
    QCOMPARE(edit->hiddenList()->height(), hiddenHeight);
    // The group box around a list adds 20 px to its height: 48 becomes 68 and 96 becomes 116.
    QCOMPARE(edit->baseList()->parentWidget()->height(), baseHeight + 20);
    QCOMPARE(edit->hiddenList()->parentWidget()->height(), hiddenHeight + 20);
    QVERIFY(qobject_cast<QGroupBox *>(edit->hiddenList()->parentWidget()));
}

void TestToolBarEdit::draggingMovesItems_data()
{
    QTest::addColumn<bool>("withinBase");
    // A row in the full list, hidden items counted. The rows used for the panel list are 0 and 1,
    // the two that are visible without features.
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("toCell");  // the cell the cursor is over when dropped, -1 the empty room after the last
    QTest::addColumn<QList<int>>("wantBase");
    QTest::addColumn<QList<int>>("wantHidden");
    const QList<int> hidden{16, 19, 9, 10, 11, 14, 15, 8, 12, 13, 17, 18};
    // Item 0 ends up at index 3, the cell it was dropped on: taking it out moves 1, 2 and 3 one
    // place forward, and it goes in behind them.
    QTest::newRow("forward within the toolbar list")
        << true << 0 << 3 << QList<int>{1, 2, 3, 0, 4, 5, 6, 7, 20, 21} << hidden;
    QTest::newRow("backward within the toolbar list")
        << true << 5 << 1 << QList<int>{0, 5, 1, 2, 3, 4, 6, 7, 20, 21} << hidden;
    // Row 1 of the panel list is item 19. Coming from the other list it leaves no gap in the
    // toolbar list, so it goes in before item 2, whose cell it was dropped on.
    QTest::newRow("from the panel list onto an item")
        << false << 1 << 2 << QList<int>{0, 1, 19, 2, 3, 4, 5, 6, 7, 20, 21}
        << QList<int>{16, 9, 10, 11, 14, 15, 8, 12, 13, 17, 18};
    QTest::newRow("from the panel list after the last")
        << false << 0 << -1 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 20, 21, 16}
        << QList<int>{19, 9, 10, 11, 14, 15, 8, 12, 13, 17, 18};
}

void TestToolBarEdit::draggingMovesItems()
{
    QFETCH(bool, withinBase);
    QFETCH(int, fromRow);
    QFETCH(int, toCell);
    QFETCH(QList<int>, wantBase);
    QFETCH(QList<int>, wantHidden);
    ToolBarEdit *edit = openEditor(0);
    ActionItemsList *base = edit->baseList();
    ActionItemsList *from = withinBase ? base : edit->hiddenList();
    // Cells are where the items stand before the drag starts.
    const QPoint at = toCell >= 0 ? cellCentre(base, toCell) : QPoint(base->viewport()->width() - 3, 5);
    // The point is passed as a value taken from the untouched layout, so it stays the same while
    // the marker shifts the items.
    drag(from, fromRow, base, at);
    QCOMPARE(base->itemIds(), wantBase);
    QCOMPARE(edit->hiddenList()->itemIds(), wantHidden);
    // The marker is a list item too; one left behind would show as an extra entry.
    QVERIFY(!base->dropPlaceholder() && !edit->hiddenList()->dropPlaceholder());
    for (ActionItemsList *list : {base, edit->hiddenList()}) {
        for (int row = 0; row < list->count(); ++row) {
            const int id = list->item(row)->data(Qt::UserRole).toInt();
            // The moved item must be as visible as its support says, and not stay hidden from
            // having been lifted.
            QCOMPARE(list->item(row)->isHidden(), !ActionItemsList::isItemSupported(id));
        }
    }

    // A drag the target refuses leaves every item where it was.
    const QList<int> before = base->itemIds();
    // Returning Qt::IgnoreAction without sending any drop is how a refused drag looks to the
    // source list, which then has to show the lifted item again.
    base->setDragRunner([](QDrag *) { return Qt::IgnoreAction; });
    QTest::mousePress(base->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(base, 0));
    QMouseEvent move(QEvent::MouseMove, cellCentre(base, 0) + QPoint(8, 0), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(base->viewport(), &move);
    QCOMPARE(base->itemIds(), before);
    QVERIFY(!base->item(0)->isHidden());
}

void TestToolBarEdit::slotsFollowThePointer_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("slot");
    // Three cells of 40 x 50 on the first line, two on the second.
    QTest::newRow("on the first cell") << QPoint(20, 20) << 0;
    QTest::newRow("left edge of the second") << QPoint(40, 49) << 1;
    QTest::newRow("last pixel of the third") << QPoint(119, 49) << 2;
    // Slot 3 is also the first cell of the second line: going in before that cell and going in
    // after the first line are the same place in the order.
    QTest::newRow("room after the first line") << QPoint(150, 10) << 3;
    QTest::newRow("on the second line") << QPoint(45, 60) << 4;
    QTest::newRow("room after the second line") << QPoint(90, 60) << 5;
    // Five cells make slot 5 the end of the list. Below the cells the pointer's x does not matter,
    // and above them the slot is 0 even at x = 300.
    QTest::newRow("below every cell") << QPoint(0, 120) << 5;
    QTest::newRow("above every cell") << QPoint(300, -4) << 0;
}

void TestToolBarEdit::slotsFollowThePointer()
{
    QFETCH(QPoint, pointer);
    QFETCH(int, slot);
    // In reading order, with the index as the slot. A QRect from x = 40 and 40 wide covers 40 to
    // 79, so x = 40 already belongs to the second cell and 119 is the last pixel of the third.
    const QVector<QRect> cells{QRect(0, 0, 40, 50), QRect(40, 0, 40, 50), QRect(80, 0, 40, 50), QRect(0, 50, 40, 50),
                               QRect(40, 50, 40, 50)};
    QCOMPARE(ActionItemsList::slotAt(cells, pointer), slot);
}

void TestToolBarEdit::dropsLandUnderThePointer_data()
{
    QTest::addColumn<bool>("withinBase");
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<int>>("hoverCells");  // cells of the toolbar list before the drag, -1 past the last
    QTest::addColumn<QList<int>>("wantBase");
    const QList<int> base{0, 1, 2, 3, 4, 5, 6, 7, 20, 21};
    QTest::newRow("Camera from the panel onto the fourth cell")
        << false << 15 << QList<int>{3} << QList<int>{0, 1, 2, 15, 3, 4, 5, 6, 7, 20, 21};
    // The marker shifts the items after it: slowly along to where Shot stood,
    // the marker and GPS come into that cell, before Shot.
    QTest::newRow("GPS from the panel slowly along the toolbar to Shot's cell")
        << false << 9 << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 1, 2, 3, 9, 4, 5, 6, 7, 20, 21};
    // Crosses the list in both directions, so the marker has to follow the pointer back as well;
    // where it passed before must not affect the landing at index 1.
    QTest::newRow("slow hover along the list, back to the second cell")
        << false << 15 << QList<int>{0, 2, 4, 6, 8, 9, 7, 5, 3, 1} << QList<int>{0, 15, 1, 2, 3, 4, 5, 6, 7, 20, 21};
    QTest::newRow("Camera past the last item")
        << false << 15 << QList<int>{-1} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 20, 21, 15};
    // Lifted, the item leaves its cell, and the marker takes the one under
    // the pointer: the item lands in the cell it was dropped on.
    QTest::newRow("reorder within the toolbar list forward")
        << true << 1 << QList<int>{2, 6} << QList<int>{0, 2, 3, 4, 5, 6, 1, 7, 20, 21};
    QTest::newRow("reorder within the toolbar list backward")
        << true << 7 << QList<int>{5, 1} << QList<int>{0, 7, 1, 2, 3, 4, 5, 6, 20, 21};
}

void TestToolBarEdit::dropsLandUnderThePointer()
{
    QFETCH(bool, withinBase);
    QFETCH(int, id);
    QFETCH(QList<int>, hoverCells);
    QFETCH(QList<int>, wantBase);
    // With every feature no row is hidden, so a cell's number is also its row.
    ToolBarEdit *edit = openEditor(1023);
    // pointerDrag() needs the dialog's native window and its final positions, which exist once it
    // is shown.
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    ActionItemsList *base = edit->baseList();
    ActionItemsList *from = withinBase ? base : edit->hiddenList();
    QList<QPoint> path;
    for (int cell : hoverCells) {
        // A slow hover: a few pixels at a time over each cell; the room after
        // the last item is a few pixels wide.
        if (cell < 0)
            path << QPoint(base->viewport()->width() - 2, 5) << QPoint(base->viewport()->width() - 2, 5);
        else
            path << cellCentre(base, cell) + QPoint(-4, 0) << cellCentre(base, cell) << cellCentre(base, cell) + QPoint(3, 2);
    }
    // Adds the second-last point again. For a cell that is its centre, so the drag ends with a
    // small move back from (+3, +2) and the release comes at the middle of the cell.
    path << path.at(path.size() - 2);
    QList<int> markShown = wantBase;
    // The marker must stand where the item will land. For Camera on the fourth cell the list shows
    // 0, 1, 2, -1, 3 and so on just before the release.
    markShown[wantBase.indexOf(id)] = -1;

    QCOMPARE(pointerDrag(from, from->itemIds().indexOf(id), base, path), markShown);
    QCOMPARE(base->itemIds(), wantBase);
    QVERIFY(!base->dropPlaceholder() && !edit->hiddenList()->dropPlaceholder());
    QCOMPARE(edit->hiddenList()->itemIds().contains(id), false);
    // Covers the dropped item as well, which must be visible in its new place.
    for (int row = 0; row < base->count(); ++row)
        QVERIFY(!base->item(row)->isHidden());
}

void TestToolBarEdit::repeatedPointerDragsAllCount()
{
    ToolBarEdit *edit = openEditor(1023);
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    ActionItemsList *base = edit->baseList();
    ActionItemsList *panel = edit->hiddenList();
    // To the toolbar, back to the panel's front, and to the toolbar again.
    QVERIFY(pointerDrag(panel, panel->itemIds().indexOf(15), base, {cellCentre(base, 2)}) != QList<int>{-2});
    QCOMPARE(base->itemIds(), (QList<int>{0, 1, 15, 2, 3, 4, 5, 6, 7, 20, 21}));
    // Row 2 is where the first drag put item 15. This shows that an item just dropped can be
    // picked up again from the list that received it.
    QVERIFY(pointerDrag(base, 2, panel, {cellCentre(panel, 0)}) != QList<int>{-2});
    QCOMPARE(panel->itemIds().value(0), 15);
    QCOMPARE(base->itemIds(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 20, 21}));
    // The value -2 means the drag did not run once, so these checks catch a list that stops
    // starting drags after the first; the ids below tell where the item went.
    QVERIFY(pointerDrag(panel, 0, base, {cellCentre(base, 0)}) != QList<int>{-2});
    QCOMPARE(base->itemIds(), (QList<int>{15, 0, 1, 2, 3, 4, 5, 6, 7, 20, 21}));

    edit->saveButton()->click();
    QCOMPARE(storedList("base"), QStringLiteral("15,0,1,2,3,4,5,6,7,20,21"));
    // Item 15 must be missing here: a move between the lists may not leave a copy in the one it
    // came from.
    QCOMPARE(storedList("hidden"), QStringLiteral("16,19,9,10,11,14,8,12,13,17,18"));
}

// A drop that takes a list to a second row grows the dialog by that row; the
// row going again takes the dialog back to the size it had.
void TestToolBarEdit::dialogReturnsToItsSize()
{
    ToolBarEdit *edit = openEditor(1023);
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    ActionItemsList *base = edit->baseList();
    ActionItemsList *panel = edit->hiddenList();
    const QSize opened = edit->size();
    const QPoint afterLast(base->viewport()->width() - 2, 5);
    // The toolbar list is full at ten items in one row, so the eleventh opens a second row and the
    // height goes from 48 to 96.
    QVERIFY(pointerDrag(panel, panel->itemIds().indexOf(15), base, {afterLast, afterLast}) != QList<int>{-2});
    QCOMPARE(base->itemIds().size(), 11);
    QCOMPARE(base->height(), 96);
    // The dialog follows its lists through later layout events, so its size is waited for while
    // the list's height is compared at once.
    QTRY_VERIFY(edit->height() > opened.height());

    // Lifted, the item leaves a row behind; the panel list below stays under
    // the pointer until the drop.
    const int last = base->itemIds().indexOf(15);
    QVERIFY(pointerDrag(base, last, panel, {cellCentre(panel, panel->itemIds().indexOf(19))}) != QList<int>{-2});
    // Dropped on the cell of item 19, item 15 goes in before it and so comes right after 16.
    QCOMPARE(panel->itemIds().mid(0, 2), (QList<int>{16, 15}));
    QCOMPARE(base->height(), 48);
    QTRY_COMPARE(edit->size(), opened);
}

void TestToolBarEdit::highlightStaysWithTheDroppedItem_data()
{
    QTest::addColumn<bool>("fromBase");
    QTest::addColumn<bool>("toBase");
    QTest::addColumn<int>("id");
    // A cell of the target list, which is the panel list in the last row.
    QTest::addColumn<int>("toCell");
    QTest::newRow("forward within the toolbar list") << true << true << 1 << 6;
    QTest::newRow("backward within the toolbar list") << true << true << 7 << 2;
    QTest::newRow("from the panel list to the toolbar list") << false << true << 15 << 3;
    QTest::newRow("from the toolbar list to the panel list") << true << false << 3 << 1;
}

// After a drop only the item the user put down is highlighted, not the one
// that slid into the cell it left.
void TestToolBarEdit::highlightStaysWithTheDroppedItem()
{
    QFETCH(bool, fromBase);
    QFETCH(bool, toBase);
    QFETCH(int, id);
    QFETCH(int, toCell);
    ToolBarEdit *edit = openEditor(1023);
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    ActionItemsList *from = fromBase ? edit->baseList() : edit->hiddenList();
    ActionItemsList *to = toBase ? edit->baseList() : edit->hiddenList();
    const QPoint at = cellCentre(to, toCell);
    QVERIFY(pointerDrag(from, from->itemIds().indexOf(id), to, {at + QPoint(-4, 0), at, at}) != QList<int>{-2});
    QVERIFY(to->itemIds().contains(id));
    QList<int> highlighted;
    for (ActionItemsList *list : {edit->baseList(), edit->hiddenList()}) {
        // Ids from the list that was not the target get 1000 added. A highlight left on item 16 in
        // the panel would appear as 1016 and fail the comparison, and so would the right id in the
        // wrong list.
        for (QListWidgetItem *item : list->selectedItems())
            highlighted << item->data(Qt::UserRole).toInt() + (list == to ? 0 : 1000);
    }
    QCOMPARE(highlighted, QList<int>{id});
    // Nor does the source keep a current item for its focus frame.
    QCOMPARE(to->currentItem(), to->selectedItems().value(0));
    if (from != to)
        QVERIFY(!from->currentItem());
}

// Defaults change both lists and the toolbar at once: the user says yes
// first, and no leaves everything as it stood.
void TestToolBarEdit::defaultsAskFirst()
{
    ToolBarEdit *edit = openEditor(0);
    drag(edit->hiddenList(), 0, edit->baseList(), cellCentre(edit->baseList(), 2));
    edit->saveButton()->click();
    const QString saved = storedList("base");
    // Makes sure the saved order differs from the defaults; otherwise a reset despite the no could
    // not be noticed.
    QVERIFY(saved != defaultToolbarBaseItems());
    edit = openEditor(0);
    // Adds a change that is not saved. Now the stored order, the order shown and the defaults are
    // three different things, and refusing the reset must leave the first two alone.
    drag(edit->baseList(), 0, edit->hiddenList(), cellCentre(edit->hiddenList(), 0));
    const QList<int> arranged = edit->baseList()->itemIds();

    const QString defaults = QCoreApplication::translate("ToolBarEdit", "Btn_ResetDefault");
    {
        // The block keeps the prepared answer to this one click. The count of 1 proves that the
        // question was really asked.
        MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QCoreApplication::translate("ToolBarEdit", "Btn_Cancel"))});
        edit->resetButton()->click();
        QCOMPARE(answerer.answered(), 1);
        QVERIFY(answerer.texts(0).contains(QCoreApplication::translate("ToolBarEdit", "Tips_ResetToolbarToDefault")));
    }
    QCOMPARE(storedList("base"), saved);
    QCOMPARE(edit->baseList()->itemIds(), arranged);
    // The toolbar follows the saved order and not the arrangement still open in the editor.
    QCOMPARE(m_fixture->window->toolbar()->toolbarItemIds(), parseToolbarIds(saved));
    {
        MessageBoxAnswerer answerer({MessageBoxAnswerer::press(defaults)});
        edit->resetButton()->click();
        QCOMPARE(answerer.answered(), 1);
    }
    QVERIFY(edit->isVisible());
    // The reset writes the settings by itself, with no click on the save button.
    QCOMPARE(storedList("base"), defaultToolbarBaseItems());
    QCOMPARE(edit->baseList()->itemIds(), parseToolbarIds(defaultToolbarBaseItems()));
}

void TestToolBarEdit::saveWritesWhatItShowsAndResetStaysOpen()
{
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
    // An item the phone cannot do keeps its place, unseen.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::base, QStringLiteral("8,0,1"));
    // The toolbar list gets item 8, which is hidden without its feature, followed by 0 and 1. This
    // list holds the other items, so no id appears twice.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::hidden,
                                             QStringLiteral("2,3,4,5,6,7,9,10,11,12,13,14,15,16,17,18,19,20,21"));
    ToolBarEdit *edit = openEditor(0);
    QVERIFY(edit->baseList()->item(0)->isHidden());
    // Row 2 counts the hidden item 8, so the drop is on item 1, the second cell the user sees.
    // Item 2 goes in before it, and 8 stays in front.
    drag(edit->hiddenList(), 0, edit->baseList(), cellCentre(edit->baseList(), 2));
    QCOMPARE(edit->baseList()->itemIds(), (QList<int>{8, 0, 2, 1}));

    edit->saveButton()->click();
    QVERIFY(!edit->isVisible());
    QCOMPARE(storedList("base"), QStringLiteral("8,0,2,1"));
    QCOMPARE(storedList("hidden"), QStringLiteral("3,4,5,6,7,9,10,11,12,13,14,15,16,17,18,19,20,21"));
    QCOMPARE(m_fixture->window->toolbar()->toolbarItemIds(), (QList<int>{8, 0, 2, 1}));
    // The toolbar's actions follow the saved ids one to one, the unsupported 8 included, so item 2
    // is found at index 2.
    QCOMPARE(m_fixture->window->toolbar()->shapeToolBar()->actions().value(2),
             m_fixture->window->toolbar()->toolbarAction(QStringLiteral("actionVolumeup")));

    // Moving every item off the toolbar is the user's choice, kept as saved.
    edit = openEditor(1023);
    // Lifts the first item until none is left. The limit of 30 is well above the number of items,
    // so a drag that stops working ends in the failed count below and not in an endless loop.
    for (int moves = 0; moves < 30 && edit->baseList()->count() > 0; ++moves)
        drag(edit->baseList(), 0, edit->hiddenList(), QPoint(edit->hiddenList()->viewport()->width() - 3, 60));
    QCOMPARE(edit->baseList()->count(), 0);
    edit->saveSetting();
    QCOMPARE(storedList("base"), QString());
    QVERIFY(m_fixture->window->toolbar()->toolbarItemIds().isEmpty());

    edit = openEditor(0);
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QCoreApplication::translate("ToolBarEdit", "Btn_ResetDefault"))});
    edit->resetButton()->click();
    QCOMPARE(answerer.answered(), 1);
    // The reset keeps the dialog open and refills it, while saving closes it. Both settings, the
    // list and the toolbar must show the defaults without another step.
    QVERIFY(edit->isVisible());
    QCOMPARE(storedList("base"), defaultToolbarBaseItems());
    QCOMPARE(storedList("hidden"), defaultToolbarHiddenItems());
    QCOMPARE(edit->baseList()->itemIds(), parseToolbarIds(defaultToolbarBaseItems()));
    QCOMPARE(m_fixture->window->toolbar()->toolbarItemIds(), parseToolbarIds(defaultToolbarBaseItems()));
}

void TestToolBarEdit::hostileDropsAreIgnored_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    // Two bytes where an id takes four. The next row has one byte too many, so the length must
    // match exactly.
    QTest::newRow("short") << "action-icon" << QByteArray("\0\0", 2);
    QTest::newRow("too long") << "action-icon" << idBytes(3) + 'x';
    // The ids in the default lists run from 0 to 21, so 22 is the first number past them: well
    // formed, but no item.
    QTest::newRow("no item") << "action-icon" << idBytes(22);
    QTest::newRow("negative") << "action-icon" << idBytes(-1);
    QTest::newRow("another format") << "text/plain" << QByteArray("3");
}

void TestToolBarEdit::hostileDropsAreIgnored()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    ToolBarEdit *edit = openEditor(0);
    ActionItemsList *base = edit->baseList();
    QMimeData data;
    data.setData(format, bytes);
    // The result is the same whether the list refuses at the enter event or at the drop, so either
    // is accepted here.
    QCOMPARE(dropOnList(base, &data, cellCentre(base, 1)), Qt::IgnoreAction);
    QCOMPARE(base->itemIds(), parseToolbarIds(defaultToolbarBaseItems()));
    QVERIFY(!base->dropPlaceholder());
}

void TestToolBarEdit::thousandsOfEntriesStayBounded()
{
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
    QStringList many;
    // Repeats the ids from -20 to 39 over and over, which mixes negative, valid and too large ids
    // and brings many duplicates.
    for (int i = 0; i < 2000; ++i)
        many << QString::number(i % 60 - 20);
    // Two more entries in front that are no valid int: a word, and 2147483648, one above the
    // largest 32-bit value. Together with the 2000 numbers that makes 2002.
    const QString junk = QStringLiteral("junk,2147483648,") + many.join(QLatin1Char(','));
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::base, junk);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::ToolbarSetting::hidden, junk);
    ToolBarEdit *edit = openEditor(1023);
    QCOMPARE(edit->baseList()->count(), 2002);
    QVERIFY(edit->height() < 600);
    // However many items there are, the list grows to two rows at most, 2 x 48 px, which keeps the
    // dialog on the screen.
    QCOMPARE(edit->baseList()->height(), 96);
    // Ids no item has are kept but not offered.
    for (int row = 0; row < 60; ++row) {
        const int id = edit->baseList()->item(row)->data(Qt::UserRole).toInt();
        QCOMPARE(edit->baseList()->item(row)->isHidden(), !toolbarItem(id));
    }
    // Saved back as read, in place (junk read as item 0).
    edit->saveSetting();
    // Unknown and repeated ids come back unchanged and in order, as dropping them would alter
    // settings the user did not touch.
    QCOMPARE(storedList("base"), QStringLiteral("0,0,") + many.join(QLatin1Char(',')));
}

void TestToolBarEdit::hintReadsLikeTheListTitles()
{
    ToolBarEdit *edit = openEditor(0);
    QLabel *hint = nullptr;
    QLabel *title = nullptr;
    for (QLabel *label : edit->findChildren<QLabel *>()) {
        // The labels are found by their translated text, so this works in whichever language is
        // loaded.
        if (label->text() == QCoreApplication::translate("ToolBarEdit", "Tips_DragDropIcon"))
            hint = label;
        else if (label->text() == QCoreApplication::translate("ToolBarEdit", "Toolbar_Show"))
            title = label;
    }
    QVERIFY(hint && title);
    // Checked on its own because two fonts with the same wrong spacing would still be equal.
    QCOMPARE(hint->font().letterSpacing(), 0.0);
    QCOMPARE(hint->font(), title->font());
}

// In English every label reads in one size, the long words as the short
// ones, and the hint stands on one line beside its button.
void TestToolBarEdit::labelsReadInOneSizeAndHintOnOneLine()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    // Installed before the window and the editor are made, so their texts are English from the
    // start.
    QCoreApplication::installTranslator(&english);
    // A failed QVERIFY returns early, and the guard removes the translator in that case too. Being
    // declared after it, the guard also runs while the translator still exists.
    auto uninstall = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
    ToolBarEdit *edit = openEditor(1023);
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit));

    // One-word labels take one line each: in one font they are equally high.
    QMap<QString, int> heights;
    for (ActionItemsList *list : {edit->baseList(), edit->hiddenList()}) {
        // Built by hand to ask the delegate for the size it would use in the list: the same font,
        // icon size and cell, with the label under the icon and wrapping allowed.
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.font = list->font();
        option.decorationPosition = QStyleOptionViewItem::Top;
        option.decorationSize = list->iconSize();
        option.displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
        option.features |= QStyleOptionViewItem::WrapText;
        option.rect = QRect(QPoint(), list->gridSize());
        for (int row = 0; row < list->count(); ++row) {
            const QString text = list->item(row)->text();
            // Labels with a space may take two lines and would differ in height for that reason
            // alone.
            if (list->isRowHidden(row) || text.contains(QLatin1Char(' ')))
                continue;
            heights.insert(text, list->itemDelegate()->sizeHint(option, list->model()->index(row, 0)).height());
        }
    }
    // An empty map would pass the comparison below. These three make sure that long and short
    // words were both measured.
    QVERIFY2(heights.contains(QStringLiteral("Resolution")) && heights.contains(QStringLiteral("Clipboard"))
                 && heights.contains(QStringLiteral("Keys")),
             qPrintable(heights.keys().join(' ')));
    const QList<int> sizes = heights.values();
    // On failure the message lists the labels with the smallest and largest height.
    QVERIFY2(std::all_of(sizes.begin(), sizes.end(), [&sizes](int h) { return h == sizes.first(); }),
             qPrintable(QStringList(heights.keys()).join(' ') + QStringLiteral(": ")
                        + QString::number(*std::min_element(sizes.begin(), sizes.end())) + QLatin1Char('-')
                        + QString::number(*std::max_element(sizes.begin(), sizes.end()))));
    // Equal heights could hide a small difference in font size, so the two lists' sizes are
    // compared directly as well.
    QCOMPARE(edit->baseList()->labelPixelSize(), edit->hiddenList()->labelPixelSize());

    QLabel *hint = nullptr;
    for (QLabel *label : edit->findChildren<QLabel *>()) {
        // Searching for the English sentence also shows that the translation was in use.
        if (label->text() == QStringLiteral("Drag the icons within and between the two lists."))
            hint = label;
    }
    QVERIFY(hint);
    // The unwrapped width of the text must fit inside the label; if it were wider, the hint would
    // wrap or be cut off.
    QVERIFY2(hint->fontMetrics().horizontalAdvance(hint->text()) <= hint->contentsRect().width(),
             qPrintable(QString::number(hint->width())));
}

QTEST_MAIN(TestToolBarEdit)
#include "tst_toolbaredit.moc"
