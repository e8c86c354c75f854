#include "toolbar/FlowLayout.h"

#include <QtTest>
#include <QWidget>

#include <memory>

using Ziroza::FlowLayout;

namespace {
class HintBox : public QWidget
{
public:
    explicit HintBox(QSize hint) : m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

using Points = QList<QPoint>;

QList<QSize> sameSizes(int count, QSize size)
{
    QList<QSize> sizes;
    for (int i = 0; i < count; ++i)
        sizes << size;
    return sizes;
}
} // namespace

Q_DECLARE_METATYPE(Points)

// The phone window's flow layout: rows or columns, both column directions,
// items per line in the hint, and a size every item is given.
class TestPhoneFlowLayout : public QObject
{
    Q_OBJECT
private slots:
    void placesAndHints_data();
    void placesAndHints();
    void hiddenWidgetsTakeNoRoom();
    void minimumAndFixedAnswers();
};

void TestPhoneFlowLayout::placesAndHints_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("perLine");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QSize>("itemSize");   // fixed size, or invalid
    QTest::addColumn<QList<QSize>>("hints");
    QTest::addColumn<QSize>("area");       // invalid: the layout's own hint
    QTest::addColumn<QSize>("wantHint");
    QTest::addColumn<Points>("wantAt");

    const QList<QSize> seven = sameSizes(7, QSize(10, 10));
    const Points sevenDown{{0, 0}, {0, 37}, {0, 74}, {0, 111}, {0, 148}, {0, 185}, {39, 0}};
    QTest::newRow("seven in columns of six") << 2 << 0 << 6 << 0 << 0 << QSize(39, 37) << seven << QSize()
                                             << QSize(79, 223) << sevenDown;
    Points fromRight;
    for (const QPoint &at : sevenDown)
        fromRight << QPoint(at.x() == 0 ? 39 : 0, at.y());
    QTest::newRow("columns from the right") << 2 << 1 << 6 << 0 << 0 << QSize(39, 37) << seven << QSize(79, 223)
                                            << QSize(79, 223) << fromRight;
    QTest::newRow("rows of 40 in 100") << 1 << 0 << 2 << 0 << 0 << QSize() << sameSizes(3, QSize(40, 20))
                                       << QSize(100, 100) << QSize(81, 41) << Points{{0, 0}, {40, 0}, {0, 20}};
    QTest::newRow("too wide stays first on its row")
        << 1 << 0 << 3 << 0 << 0 << QSize() << QList<QSize>{{150, 20}, {30, 10}} << QSize(100, 100) << QSize(181, 21)
        << Points{{0, 0}, {0, 20}};
    // Margins 3, spacing 2: lines of two, the spacing inside lines only.
    QTest::newRow("rows with margins and spacing")
        << 1 << 0 << 2 << 3 << 2 << QSize() << QList<QSize>{{20, 10}, {30, 12}, {25, 8}} << QSize(200, 100)
        << QSize(20 + 2 + 30 + 6 + 1, 12 + 2 + 8 + 6 + 1) << Points{{3, 3}, {25, 3}, {57, 3}};
    QTest::newRow("columns with margins and spacing")
        << 2 << 0 << 2 << 3 << 2 << QSize() << QList<QSize>{{20, 10}, {30, 12}, {25, 8}} << QSize()
        << QSize(30 + 2 + 25 + 6 + 1, 10 + 2 + 12 + 6 + 1) << Points{{3, 3}, {3, 15}, {35, 3}};
    QTest::newRow("no items") << 2 << 0 << 6 << 4 << 0 << QSize(39, 37) << QList<QSize>() << QSize(50, 50)
                              << QSize(9, 9) << Points();
    QTest::newRow("unknown flow places nothing")
        << 3 << 0 << 6 << 0 << 0 << QSize(39, 37) << sameSizes(2, QSize(10, 10)) << QSize(100, 100)
        << QSize(-1, -1) << Points{{-7, -7}, {-7, -7}};
    QTest::newRow("unknown column direction places nothing")
        << 2 << 2 << 6 << 0 << 0 << QSize(39, 37) << sameSizes(2, QSize(10, 10)) << QSize(100, 100)
        << QSize(40, 75) << Points{{-7, -7}, {-7, -7}};
}

void TestPhoneFlowLayout::placesAndHints()
{
    QFETCH(int, flow);
    QFETCH(int, direction);
    QFETCH(int, perLine);
    QFETCH(int, margin);
    QFETCH(int, spacing);
    QFETCH(QSize, itemSize);
    QFETCH(QList<QSize>, hints);
    QFETCH(QSize, area);
    QFETCH(QSize, wantHint);
    QFETCH(Points, wantAt);

    QWidget panel;
    auto *layout = new FlowLayout(&panel, flow, direction, perLine, margin, spacing, spacing);
    if (itemSize.isValid())
        layout->setItemSize(itemSize);
    QList<QWidget *> boxes;
    for (const QSize &hint : hints) {
        boxes << new HintBox(hint);
        layout->addWidget(boxes.last());
        boxes.last()->setGeometry(-7, -7, 1, 1);
    }
    QCOMPARE(layout->sizeHint(), wantHint);
    layout->setGeometry(QRect(QPoint(0, 0), area.isValid() ? area : wantHint));
    for (int i = 0; i < boxes.size(); ++i) {
        QCOMPARE(boxes[i]->pos(), wantAt[i]);
        if (itemSize.isValid() && wantAt[i] != QPoint(-7, -7)) {
            QCOMPARE(boxes[i]->size(), itemSize);
            if (flow == 2)
                QCOMPARE(boxes[i]->maximumSize(), itemSize);
        }
    }
}

void TestPhoneFlowLayout::hiddenWidgetsTakeNoRoom()
{
    QWidget panel;
    auto *layout = new FlowLayout(&panel, 2, 0, 2, 0, 0, 0);
    layout->setItemSize(QSize(39, 37));
    QList<QWidget *> boxes;
    for (int i = 0; i < 4; ++i) {
        boxes << new HintBox(QSize(5, 5));
        layout->addWidget(boxes.last());
    }
    boxes[1]->hide();
    // Three shown in columns of two.
    QCOMPARE(layout->sizeHint(), QSize(79, 75));
    layout->setGeometry(QRect(0, 0, 79, 75));
    QCOMPARE(boxes[0]->pos(), QPoint(0, 0));
    QCOMPARE(boxes[2]->pos(), QPoint(0, 37));
    QCOMPARE(boxes[3]->pos(), QPoint(39, 0));
    for (QWidget *box : boxes)
        box->hide();
    QCOMPARE(layout->sizeHint(), QSize(1, 1));
}

void TestPhoneFlowLayout::minimumAndFixedAnswers()
{
    auto layout = std::make_unique<FlowLayout>(2, 0, 6, 5, 0, 0);
    QCOMPARE(layout->minimumSize(), QSize(9, 9));
    QCOMPARE(layout->expandingDirections(), Qt::Horizontal | Qt::Vertical);
    QVERIFY(!layout->hasHeightForWidth());
    QCOMPARE(layout->heightForWidth(300), 0);
    QWidget host;
    auto *box = new HintBox(QSize(20, 30));
    box->setParent(&host);
    box->setMinimumSize(12, 16);
    layout->addWidget(box);
    QCOMPARE(layout->minimumSize(), QSize(12 + 10, 16 + 10));
    // The layout owns its items, not their widgets.
    layout.reset();
    QCOMPARE(box->parent(), &host);
}

QTEST_MAIN(TestPhoneFlowLayout)
#include "tst_phoneflowlayout.moc"
