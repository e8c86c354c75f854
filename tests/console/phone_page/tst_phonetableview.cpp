/*
 * Tests the phone table by comparing where it reacts to the mouse with where it paints. A
 * recording paint device runs the view's delegate for one cell and collects the picture
 * rectangles, which the tests then use as targets for presses and hover points. makeView sets up
 * the same two groups for the table tests, and signal spies and the hover flags on the shared
 * items show the reaction. The scale and the account rights are global state, so init sets them
 * again before each test.
 */
#include "phone_page/CustomFileListDelegate.h"
#include "phone_page/CustomPhoneItemDelegate.h"
#include "phone_page/CustomPhoneItemModel.h"
#include "phone_page/PhoneTableView.h"
#include "phone_page/customHeaderView.h"

#include "config/DevodGlobals.h"
#include "phone_model/UserManager.h"

#include "PhoneFixtures.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPaintEngine>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {
// Records where pictures are drawn, so that a test sees the painted rectangles.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming all features makes QPainter pass pictures straight to drawPixmap instead of
    // emulating what an engine lacks.
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &target, const QPixmap &, const QRectF &) override
    {
        // Rectangles are kept in paint order, and the tests pick icons by that index. Text and
        // shapes are dropped by the empty overrides, so the count is a count of pictures.
        pictures << target.toRect();
    }
    void drawTextItem(const QPointF &, const QTextItem &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    Type type() const override { return QPaintEngine::User; }

    QList<QRect> pictures;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const but has to hand out a pointer through which the
    // engine can be changed.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The resolution is taken from the screen so that text measures as it does in the real
        // view; an icon placed after a name would otherwise land at another x. A pixel ratio of 1
        // keeps recorded rectangles in the same logical pixels as mouse positions.
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return int(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return int(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1000;
        }
    }
};

QList<QRect> paintedPictures(PhoneTableView *view, int row, int column)
{
    // Paints a single cell through the delegate, without a paint event. visualRect is in viewport
    // coordinates, so the recorded rectangles can be used directly as mouse positions. The option
    // carries no hover state: icons that depend on hovering appear only if updateHoverState was
    // called for that row before.
    RecordingDevice device;
    QPainter painter(&device);
    painter.setFont(view->viewport()->font());
    const QModelIndex index = view->model()->index(row, column);
    QStyleOptionViewItem option;
    option.rect = view->visualRect(index);
    option.font = view->font();
    view->itemDelegate()->paint(&painter, option, index);
    painter.end();
    return device.engine.pictures;
}

QList<QPoint> corners(const QRect &rect)
{
    // The right and bottom of a QRect are inclusive, so all four points belong to the rectangle. A
    // box 14 wide at x 10 ends at 23, and 24 is already outside.
    return { rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight() };
}

void press(PhoneTableView *view, const QPoint &pos)
{
    // Events go to the viewport, whose coordinates the positions use. The release completes each
    // press, so that the next one starts from a clean button state.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pos);
}
} // namespace

class TestPhoneTableView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hitAreasAreThePaintedOnes_data();
    void hitAreasAreThePaintedOnes();
    void pressesOutsideRowsAndOnTheDefaultGroup();
    void blockedPhonesSelectableOnlyWhenRestricted();
    void childAccountWithoutRights();
    void headerClicksReportOpposingOrders();
    void listModeSpansAndEditing();
    void fileListDelegateWithoutHoverPaintsAsTheStyle();

private:
    PhoneTableView *makeView(bool indent, customHeaderView *header = nullptr);
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<PhoneFixtures> f;
    std::unique_ptr<PhoneTableView> m_view;
    // Set by makeView on every call, so a test may use these two only after it.
    GroupInfo *m_office = nullptr;
    GroupInfo *m_default = nullptr;
};

void TestPhoneTableView::initTestCase()
{
    // QSignalSpy can record the order argument of sigSort only if its type is known to the
    // meta-type system.
    qRegisterMetaType<Qt::SortOrder>();
    QVERIFY(WidgetTestEnv::setUp());
}

void TestPhoneTableView::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    f = std::make_unique<PhoneFixtures>();
    // Every test and data row starts at scale 1 with a full account, even after a row that used
    // 1.5 or a test that took the rights away.
    gScale = 1.0;
    UserManager::getInstance()->isram = false;
    UserManager::getInstance()->ramCtrl = -1;
}

void TestPhoneTableView::cleanup()
{
    // The view goes first because it still points to groups made by the fixtures. The folder goes
    // last, when nothing built on it is left.
    m_view.reset();
    f.reset();
    gScale = 1.0;
    m_folder.reset();
}

PhoneTableView *TestPhoneTableView::makeView(bool indent, customHeaderView *header)
{
    // Gives the rows that the tests address by number: 0 Office, 1 and 2 its phones, 3 the default
    // group, 4 its phone.
    m_office = f->group("10", "Office", { f->phone("p1", "Phone one"), f->phone("p2", "Phone two") });
    m_default = f->group("1", "default", { f->phone("p3", "Phone three") }, true, true);
    m_view = std::make_unique<PhoneTableView>(header, nullptr);
    m_view->setListMode(1);
    m_view->setGroupIndent(indent);
    // Sizes are computed from gScale here, so a test must set the scale before calling. At scale 1
    // the first three columns take 210 of the 303 pixels and the fourth gets the rest.
    m_view->setColumnWidth(0, int(40 * gScale));
    m_view->setColumnWidth(1, int(110 * gScale));
    m_view->setColumnWidth(2, int(60 * gScale));
    m_view->resize(int(303 * gScale), int(400 * gScale));
    m_view->setGroupList({ m_office, m_default });
    m_view->show();
    // QVERIFY cannot be used in a function that returns a value, so failure is reported as null
    // and every caller checks it.
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        return nullptr;
    return m_view.get();
}

void TestPhoneTableView::hitAreasAreThePaintedOnes_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

void TestPhoneTableView::hitAreasAreThePaintedOnes()
{
    QFETCH(double, scale);
    // Has to come before makeView, which sizes the view and its columns by it.
    gScale = scale;
    PhoneTableView *view = makeView(true);
    QVERIFY(view);
    QSignalSpy selectGroup(view, &PhoneTableView::sigSelectAllGroup);
    QSignalSpy deleteGroup(view, &PhoneTableView::sigDeleteGroup);

    // Group row: check box, fold icon, rename and delete icons.
    view->updateHoverState(view->visualRect(view->model()->index(0, 0)).center());
    // The rename and delete icons are painted only while this flag is set, so the row is hovered
    // before its pictures are recorded.
    QVERIFY(m_office->actionsVisible);
    const QList<QRect> group = paintedPictures(view, 0, 0);
    // With the indent on, the check box comes first: 0 check box, 1 fold icon, 2 rename, 3 delete.
    // Without it the indices move down by one.
    QCOMPARE(group.size(), 4);
    // Sizes are truncated after scaling: 14 gives 21 at scale 1.5, and 12 gives 18.
    const int side = int(14 * scale);
    QCOMPARE(group.at(0).size(), QSize(side, side));
    QCOMPARE(group.at(2).size(), QSize(int(12 * scale), int(12 * scale)));

    for (const QPoint &p : corners(group.at(0)))
        press(view, p);
    QCOMPARE(selectGroup.count(), 4);
    // One pixel to the left and one pixel below are already outside, so the count must stay at 4.
    press(view, group.at(0).topLeft() - QPoint(1, 0));
    press(view, group.at(0).bottomRight() + QPoint(0, 1));
    QCOMPARE(selectGroup.count(), 4);

    for (const QPoint &p : corners(group.at(3)))
        press(view, p);
    QCOMPARE(deleteGroup.count(), 4);
    press(view, group.at(3).topRight() + QPoint(1, 0));
    QCOMPARE(deleteGroup.count(), 4);

    // The rename area is probed through the hover flag, without a press.
    for (const QPoint &p : corners(group.at(2))) {
        view->updateHoverState(p);
        QVERIFY2(m_office->editHovered,
                 qPrintable(QStringLiteral("rename corner %1,%2").arg(p.x()).arg(p.y())));
    }
    view->updateHoverState(group.at(2).topLeft() - QPoint(1, 0));
    QVERIFY(!m_office->editHovered);

    // Phone row: the rename icon after the name and the check box.
    ItemInfo *phone = m_office->phones.at(0);
    view->updateHoverState(view->visualRect(view->model()->index(1, 1)).center());
    // Hovering the name cell is enough to show the phone's own rename icon, the only picture in
    // that cell.
    QVERIFY(phone->actionsVisible);
    const QList<QRect> name = paintedPictures(view, 1, 1);
    QCOMPARE(name.size(), 1);
    for (const QPoint &p : corners(name.at(0))) {
        view->updateHoverState(p);
        QVERIFY(phone->editHovered);
    }
    view->updateHoverState(name.at(0).topRight() + QPoint(1, 0));
    QVERIFY(!phone->editHovered);

    const QList<QRect> box = paintedPictures(view, 1, 0);
    QCOMPARE(box.size(), 1);
    QCOMPARE(box.at(0).size(), QSize(side, side));
    for (const QPoint &p : corners(box.at(0))) {
        view->updateHoverState(p);
        QVERIFY(phone->checkBoxHovered);
    }
    // A press counts a little around the box, but not further.
    view->updateHoverState(box.at(0).topRight() + QPoint(int(4 * scale), 0));
    // The margin grows with the scale: 4 pixels beyond the box still count at scale 1 and 6 at
    // scale 1.5, while the fifth or seventh does not.
    QVERIFY(phone->checkBoxHovered);
    view->updateHoverState(box.at(0).topRight() + QPoint(int(4 * scale) + 1, 0));
    QVERIFY(!phone->checkBoxHovered);
}

void TestPhoneTableView::pressesOutsideRowsAndOnTheDefaultGroup()
{
    PhoneTableView *view = makeView(false);
    QVERIFY(view);
    QSignalSpy resets(view, &PhoneTableView::sigResetAllPressStatus);
    QSignalSpy pressed(view, &QAbstractItemView::pressed);
    QSignalSpy expand(view, &PhoneTableView::sigExpandGroup);
    QSignalSpy deleted(view, &PhoneTableView::sigDeleteGroup);

    // The point lies below the last row. The view reports a reset, and no pressed signal comes
    // because there is no index under the mouse.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(20, view->viewport()->height() - 2));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(pressed.count(), 0);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(20, view->viewport()->height() - 2));

    // Where the other group has its delete icon, the default group only opens or closes.
    view->updateHoverState(view->visualRect(view->model()->index(0, 0)).center());
    // Without the indent there is no check box, so delete is picture 2 here.
    const QRect deleteIcon = paintedPictures(view, 0, 0).at(2);
    const int defaultRow = 3;
    const QRect defaultRect = view->visualRect(view->model()->index(defaultRow, 0));
    // Combines the x of Office's delete icon with the y of the default group's row.
    press(view, QPoint(deleteIcon.center().x(), defaultRect.center().y()));
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(expand.count(), 1);
    QCOMPARE(expand.at(0).at(0).value<GroupInfo *>(), m_default);
    // The default group never shows rename or delete icons.
    view->updateHoverState(defaultRect.center());
    QVERIFY(!m_default->actionsVisible);
    // The one picture left is the fold icon.
    QCOMPARE(paintedPictures(view, defaultRow, 0).size(), 1);
}

void TestPhoneTableView::blockedPhonesSelectableOnlyWhenRestricted()
{
    PhoneTableView *view = makeView(false);
    QVERIFY(view);
    ItemInfo *blocked = m_office->phones.at(1);
    // Set directly on the shared item after the view was filled. The view must notice it without a
    // new setGroupList call.
    blocked->status = 1;
    QSignalSpy select(view, &PhoneTableView::sigSelectItem);
    const QPoint nameCell = view->visualRect(view->model()->index(2, 1)).center();
    press(view, nameCell);
    QCOMPARE(select.count(), 0);

    // Either mode makes the blocked phone selectable, one signal per press and two in all, and
    // hides the rename icon even while the row is hovered.
    for (int mode : { 1, 2 }) {
        view->setGroupEditDisabled(mode);
        press(view, nameCell);
        view->updateHoverState(nameCell);
        QVERIFY(!blocked->actionsVisible);
        QVERIFY(paintedPictures(view, 2, 1).isEmpty());
    }
    QCOMPARE(select.count(), 2);
    QCOMPARE(select.at(0).at(0).value<ItemInfo *>(), blocked);
}

void TestPhoneTableView::childAccountWithoutRights()
{
    PhoneTableView *view = makeView(false);
    QVERIFY(view);
    view->updateHoverState(view->visualRect(view->model()->index(0, 0)).center());
    // The icon positions are recorded while the account still has its rights: fold, rename,
    // delete. They serve as targets once the icons are gone.
    const QList<QRect> icons = paintedPictures(view, 0, 0);
    QCOMPARE(icons.size(), 3);

    // Both values are needed for a child account without rights; init puts them back to false and
    // -1.
    UserManager::getInstance()->isram = true;
    UserManager::getInstance()->ramCtrl = 0;
    QSignalSpy expand(view, &PhoneTableView::sigExpandGroup);
    QSignalSpy deleted(view, &PhoneTableView::sigDeleteGroup);
    QSignalSpy select(view, &PhoneTableView::sigSelectItem);
    view->updateHoverState(icons.at(1).center());
    QCOMPARE(paintedPictures(view, 0, 0).size(), 1);
    press(view, icons.at(1).center());
    press(view, icons.at(2).center());
    QVERIFY(!view->isEditing());
    QCOMPARE(deleted.count(), 0);
    // Presses where rename and delete used to be now count as presses on the group row, so each
    // one opens or closes it.
    QCOMPARE(expand.count(), 2);

    // The phone's rename icon is gone too: a press there selects.
    const QPoint name = view->visualRect(view->model()->index(1, 1)).center();
    view->updateHoverState(name);
    QVERIFY(paintedPictures(view, 1, 1).isEmpty());
    press(view, name);
    QCOMPARE(select.count(), 1);
}

void TestPhoneTableView::headerClicksReportOpposingOrders()
{
    auto *header = new customHeaderView(Qt::Horizontal, nullptr);
    PhoneTableView *view = makeView(false, header);
    QVERIFY(view);
    QSignalSpy sorts(view, &PhoneTableView::sigSort);
    auto click = [header](int section) {
        // Clicks the middle of a section, in the coordinates of the header's viewport.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                 header->height() / 2));
    };
    click(1);
    click(1);
    click(2);
    QCOMPARE(sorts.count(), 3);
    // A newly clicked column starts with descending, and a second click on it flips to ascending.
    // Column 2 starts with descending again and does not inherit the last order of column 1.
    const QList<QPair<int, Qt::SortOrder>> expected { { 1, Qt::DescendingOrder },
                                                      { 1, Qt::AscendingOrder },
                                                      { 2, Qt::DescendingOrder } };
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(sorts.at(i).at(0).toInt(), expected.at(i).first);
        QCOMPARE(sorts.at(i).at(1).value<Qt::SortOrder>(), expected.at(i).second);
    }
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Column 0 cannot be sorted: no signal is sent, and the indicator left by column 2 is hidden.
    click(0);
    QCOMPARE(sorts.count(), 3);
    QVERIFY(!header->isSortIndicatorShown());
    QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Lb_Name"));
}

void TestPhoneTableView::listModeSpansAndEditing()
{
    PhoneTableView *view = makeView(false);
    QVERIFY(view);
    // Two group rows and three phones. Group rows span all four columns.
    QCOMPARE(view->model()->rowCount(), 5);
    QCOMPARE(view->columnSpan(0, 0), 4);
    // Without a header the last column still ends at the right edge.
    QCOMPARE(view->visualRect(view->model()->index(0, 0)).right(), view->viewport()->width() - 1);
    QCOMPARE(view->visualRect(view->model()->index(1, 3)).right(), view->viewport()->width() - 1);
    QCOMPARE(view->columnSpan(3, 0), 4);

    // Changing the flag alone is not enough: the list is set again to rebuild the rows. Office,
    // default and p3 remain, so the spans have to move: row 1 is now a group row, and row 2 a
    // phone row with no span.
    m_office->expanded = false;
    view->setGroupList(view->groupList());
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->columnSpan(1, 0), 4);
    QCOMPARE(view->columnSpan(2, 0), 1);

    view->editGroup("nobody");
    QVERIFY(!view->isEditing());
    // The view keeps the value as given, but its model falls back to 0. There are no group rows in
    // that mode, so editGroup opens nothing even for a name that exists.
    view->setListMode(-5);
    QCOMPARE(view->listMode(), -5);
    QCOMPARE(view->phoneModel()->listMode(), 0);
    QCOMPARE(view->columnSpan(0, 0), 1);
    view->editGroup("Office");
    QVERIFY(!view->isEditing());

    view->setListMode(1);
    QSignalSpy renames(view, &PhoneTableView::sigGroupRename);
    view->editGroup("Office");
    QVERIFY(view->isEditing());
    // Item views create their editor as a child of the viewport.
    auto *editor = view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Office"));
    editor->setText("Shop");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!view->isEditing());
    QCOMPARE(renames.count(), 1);
    // The signal carries the group id, the old name and the new name, in that order.
    QCOMPARE(renames.at(0), (QVariantList { "10", "Office", "Shop" }));
}

void TestPhoneTableView::fileListDelegateWithoutHoverPaintsAsTheStyle()
{
    QStandardItemModel model;
    for (const char *text : { "a.apk", "b.txt", "c.png" })
        model.appendRow(new QStandardItem(QString::fromLatin1(text)));
    // Both lists share the model and the size and differ only in the delegate. With no hovered row
    // (-1) the two images must match pixel for pixel.
    QListView plain;
    plain.setModel(&model);
    plain.resize(200, 100);
    QListView hovered;
    hovered.setModel(&model);
    hovered.resize(200, 100);
    auto *delegate = new CustomFileListDelegate(&hovered);
    hovered.setItemDelegate(delegate);
    QCOMPARE(delegate->hoverRow(), -1);
    QCOMPARE(hovered.grab().toImage(), plain.grab().toImage());
}

QTEST_MAIN(TestPhoneTableView)
#include "tst_phonetableview.moc"
