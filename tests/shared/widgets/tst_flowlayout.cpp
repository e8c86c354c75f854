/*
 * Checks the geometry a FlowLayout gives its widgets, its size queries and its ownership of items.
 * Boxes with fixed size hints go into a layout, setGeometry() places them directly, and the
 * resulting rectangles are compared with sums of margin, spacing and hint. No window is shown and
 * no event loop is needed, and the tests share no state.
 */
#include "widgets/FlowLayout.h"

#include <QPointer>
#include <QtTest>
#include <QWidget>

namespace {
class Box : public QWidget
{
public:
    Box(int w, int h) : m_hint(w, h) {}
    QSize sizeHint() const override { return m_hint; }
    // Half the hint, so a test can tell which of the two sizes the layout used.
    QSize minimumSizeHint() const override { return m_hint / 2; }

private:
    QSize m_hint;
};
} // namespace

class TestFlowLayout : public QObject
{
    Q_OBJECT
private slots:
    void emptyLayout();
    void wrapsIntoRows();
    void wideItemStaysAloneOnItsRow();
    void spacingFromStyleOrParent();
    void ownsAndDeletesItems();
};

void TestFlowLayout::emptyLayout()
{
    FlowLayout layout(5, 3, 3);
    QCOMPARE(layout.minimumSize(), QSize(9, 9));
    QCOMPARE(layout.sizeHint(), QSize(5, 5));
    // Just the top and bottom margins, 5 + 5.
    QCOMPARE(layout.heightForWidth(100), 10);
    QVERIFY(layout.hasHeightForWidth());
    QCOMPARE(layout.expandingDirections(), Qt::Orientations());
    // An index out of range must give null, also for takeAt().
    QVERIFY(!layout.itemAt(0));
    QVERIFY(!layout.takeAt(-1));
}

void TestFlowLayout::wrapsIntoRows()
{
    QWidget panel;
    auto *layout = new FlowLayout(&panel, 4, 10, 6);
    QList<Box *> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes << new Box(50, 20 + i);
        layout->addWidget(boxes.last());
    }
    // Inner width 120 - 8: two boxes (50 + 10 + 50 = 110) fit, the third wraps.
    layout->setGeometry(QRect(0, 0, 120, 100));
    QCOMPARE(boxes[0]->geometry(), QRect(4, 4, 50, 20));
    QCOMPARE(boxes[1]->geometry(), QRect(64, 4, 50, 21));
    QCOMPARE(boxes[2]->geometry(), QRect(4, 4 + 21 + 6, 50, 22));
    QCOMPARE(layout->heightForWidth(120), 4 + 21 + 6 + 22 + 4);
    // In one row, 3 * 50 + 2 * 10 + 8 = 178 fits into 400, and the tallest box sets the height.
    QCOMPARE(layout->heightForWidth(400), 4 + 22 + 4);
    // Still the two-row extent from setGeometry(): asking for the height at 400 must not disturb
    // it.
    QCOMPARE(layout->sizeHint(), QSize(64 + 50 + 4, 31 + 22 + 4));
    // The largest halved hint, 50 / 2 by 22 / 2, plus both margins.
    QCOMPARE(layout->minimumSize(), QSize(25 + 8, 11 + 8));
}

void TestFlowLayout::wideItemStaysAloneOnItsRow()
{
    QWidget panel;
    auto *layout = new FlowLayout(&panel, 0, 5, 5);
    auto *wide = new Box(300, 10);
    auto *next = new Box(20, 10);
    layout->addWidget(wide);
    layout->addWidget(next);
    layout->setGeometry(QRect(0, 0, 100, 100));
    QCOMPARE(wide->geometry().topLeft(), QPoint(0, 0));
    // The wide box overflows its row without being pushed down; the next one starts at 10 + 5.
    QCOMPARE(next->geometry().topLeft(), QPoint(0, 15));
}

void TestFlowLayout::spacingFromStyleOrParent()
{
    QWidget panel;
    auto *layout = new FlowLayout(&panel, 0, -1, -1);
    QCOMPARE(layout->horizontalSpacing(), panel.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &panel));
    QCOMPARE(layout->verticalSpacing(), panel.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &panel));

    FlowLayout orphan(0, -1, -1);
    QCOMPARE(orphan.horizontalSpacing(), -1);
    // No parent: the widgets' own style spacing is used between them.
    QWidget host;
    auto *a = new Box(10, 10);
    auto *b = new Box(10, 10);
    a->setParent(&host);
    b->setParent(&host);
    orphan.addWidget(a);
    orphan.addWidget(b);
    // 500 keeps both boxes in one row, so b's x is a's width plus the gap.
    orphan.setGeometry(QRect(0, 0, 500, 50));
    const int space = a->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    QCOMPARE(b->geometry().x(), 10 + space);
}

void TestFlowLayout::ownsAndDeletesItems()
{
    auto *layout = new FlowLayout(0, 1, 1);
    QWidget host;
    auto *box = new Box(1, 1);
    box->setParent(&host);
    layout->addWidget(box);
    QCOMPARE(layout->count(), 1);
    // takeAt() hands the item to the caller, who must delete it; the widget stays with its parent.
    QLayoutItem *item = layout->takeAt(0);
    QVERIFY(item && item->widget() == box);
    QCOMPARE(layout->count(), 0);
    delete item;
    layout->addWidget(box);
    delete layout;
    QVERIFY(box->parent() == &host);
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
