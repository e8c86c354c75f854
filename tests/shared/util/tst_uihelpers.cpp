/*
 * Pins down the results of the free helpers for colours, HTML detection, the clipboard and button
 * hover, and the ordering rules of SortProxyModel. Colour and HTML cases run from data tables, one
 * row at a time. Ordering is checked in two ways: sortedTexts builds a small model and reads back
 * a whole sort, while local Probe types call lessThan directly on source indexes, for answers a
 * finished sort cannot show.
 */
#include "util/SortProxyModel.h"
#include "util/UiHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QHoverEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

namespace {
// Notes each HoverLeave sent to the watched object and copies its position, because the event may
// be gone by the time the test looks. Returning false lets the button handle the event as usual.
class HoverLog : public QObject
{
public:
    QList<QEvent::Type> types;
    QPointF lastPos;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::HoverLeave) {
            types << event->type();
            lastPos = static_cast<QHoverEvent *>(event)->posF();
        }
        return false;
    }
};

// Sorted order of the given (column, text) items through the proxy.
QStringList sortedTexts(const QStringList &texts, int column, bool keepOrder = false)
{
    QStandardItemModel model(0, 3);
    for (const QString &text : texts) {
        QList<QStandardItem *> row{new QStandardItem, new QStandardItem, new QStandardItem};
        row.at(column)->setData(text, Qt::UserRole);
        row.at(column)->setData(text, Qt::DisplayRole);
        model.appendRow(row);
    }
    SortProxyModel proxy;
    proxy.m_keepOrder = keepOrder;
    proxy.setSourceModel(&model);
    proxy.sort(column);
    QStringList out;
    for (int i = 0; i < proxy.rowCount(); ++i)
        out << proxy.index(i, column).data(Qt::UserRole).toString();
    return out;
}
} // namespace

class TestUiHelpers : public QObject
{
    Q_OBJECT
private slots:
    void colours_data();
    void colours();
    void rgbStringKeepsLeadingHash();
    void htmlDetection_data();
    void htmlDetection();
    void clipboardText();
    void buttonNoHoverSendsLeaveOutside();
    void naturalOrderOfNames();
    void equalLeadingNumbersAreNotLess();
    void numberColumnAndKeepOrder();
};

void TestUiHelpers::colours_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("rgba");
    QTest::addColumn<QString>("rgb");
    QTest::newRow("hash and alpha") << "#1A2B3C:80" << QColor(26, 43, 60, 128) << "" << "##1A2B3C";
    QTest::newRow("opaque") << "1A2B3C" << QColor(26, 43, 60) << "rgb(26, 43, 60)" << "#1A2B3C";
    QTest::newRow("alpha") << "1A2B3C:80" << QColor(26, 43, 60, 128) << "rgba(26, 43, 60, 128)" << "#1A2B3C";
    // Only the first two parts count: 1A read as one hex number is 0x00001A, so blue is 26, and 2B
    // becomes alpha 43. getRGBAString answers three parts with an empty string.
    QTest::newRow("three parts") << "1A:2B:3C" << QColor(0, 0, 26, 43) << "" << "#1A";
    QTest::newRow("empty") << "" << QColor(0, 0, 0) << "rgb(0, 0, 0)" << "#";
    QTest::newRow("not hex") << "zzzzzz" << QColor(0, 0, 0) << "rgb(0, 0, 0)" << "#zzzzzz";
    QTest::newRow("lower case") << "ff006f" << QColor(255, 0, 111) << "rgb(255, 0, 111)" << "#ff006f";
}

void TestUiHelpers::colours()
{
    QFETCH(QString, value);
    QFETCH(QColor, color);
    QFETCH(QString, rgba);
    QFETCH(QString, rgb);
    QCOMPARE(getColor(value), color);
    // The row that starts with '#' is not passed to getRGBAString, so its empty rgba cell is no
    // expected result.
    if (!value.startsWith('#'))
        QCOMPARE(getRGBAString(value), rgba);
    QCOMPARE(getRGBString(value), rgb);
}

void TestUiHelpers::rgbStringKeepsLeadingHash()
{
    QCOMPARE(getRGBString("1A2B3C:80"), QString("#1A2B3C"));
    QCOMPARE(getRGBString("#1A2B3C"), QString("##1A2B3C"));
}

void TestUiHelpers::htmlDetection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("html");
    QTest::newRow("bold") << "<b>word</b>" << true;
    QTest::newRow("only less-than") << "a < b" << false;
    QTest::newRow("only greater-than") << "a > b" << false;
    QTest::newRow("link") << "see <a href=\"https://example.org\">here</a>" << true;
}

void TestUiHelpers::htmlDetection()
{
    QFETCH(QString, text);
    QFETCH(bool, html);
    QCOMPARE(isHtmlString(text), html);
}

void TestUiHelpers::clipboardText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("from the desktop"));
    QCOMPARE(getClipboardText(), QString("from the desktop"));
    // Mime data without text must read as an empty string, not as the text set before. The
    // clipboard takes ownership of the object.
    clipboard->setMimeData(new QMimeData);
    QCOMPARE(getClipboardText(), QString());
}

void TestUiHelpers::buttonNoHoverSendsLeaveOutside()
{
    setButtonNoHover(nullptr);
    QPushButton button;
    button.resize(40, 20);
    // No pointer is over the button, so the flag is raised by hand; otherwise the check that it
    // gets cleared would pass without any work done.
    button.setAttribute(Qt::WA_UnderMouse, true);
    HoverLog log;
    button.installEventFilter(&log);
    setButtonNoHover(&button);
    QVERIFY(!button.testAttribute(Qt::WA_UnderMouse));
    QCOMPARE(log.types.size(), 1);
    // The leave position is twice the button's size, 2 * 40 and 2 * 20, and so lies well outside
    // its rectangle.
    QCOMPARE(log.lastPos, QPointF(80, 40));
}

void TestUiHelpers::naturalOrderOfNames()
{
    const QStringList sorted = sortedTexts({"banana", "10 apples", "9 pears", "9"}, 1);
    QCOMPARE(sorted.mid(2), QStringList({"10 apples", "banana"}));
    // "9" and "9 pears" have the same leading number and neither is less, so their mutual order is
    // left open and the first two are compared as a set. By number 9 comes before 10, though as
    // text "10" would come first.
    QVERIFY(QSet<QString>(sorted.begin(), sorted.begin() + 2) == QSet<QString>({"9", "9 pears"}));
    // A number too long for 32 bits is no leading number: it sorts as text.
    QCOMPARE(sortedTexts({"b", "99999999999 x", "5"}, 1), QStringList({"5", "99999999999 x", "b"}));
    // Plain text compares by character code: 'B' is 66, before 'a' at 97.
    QCOMPARE(sortedTexts({"b", "B", "a"}, 1), QStringList({"B", "a", "b"}));
}

void TestUiHelpers::equalLeadingNumbersAreNotLess()
{
    QStandardItemModel model(2, 2);
    model.setData(model.index(0, 1), "7 days", Qt::UserRole);
    model.setData(model.index(1, 1), "7 nights", Qt::UserRole);
    struct Probe : SortProxyModel
    {
        using SortProxyModel::lessThan;
    } proxy;
    proxy.setSourceModel(&model);
    QVERIFY(!proxy.lessThan(model.index(0, 1), model.index(1, 1)));
    QVERIFY(!proxy.lessThan(model.index(1, 1), model.index(0, 1)));
}

void TestUiHelpers::numberColumnAndKeepOrder()
{
    // Column 2 sorts by number, and text that is no number counts as 0, which puts "x" between -3
    // and 20.
    QCOMPARE(sortedTexts({"100", "20", "x", "-3"}, 2), QStringList({"-3", "x", "20", "100"}));

    QStandardItemModel model(2, 3);
    struct Probe : SortProxyModel
    {
        using SortProxyModel::lessThan;
    } proxy;
    proxy.setSourceModel(&model);
    model.setData(model.index(0, 2), "5", Qt::UserRole);
    model.setData(model.index(1, 2), "1", Qt::UserRole);
    proxy.m_keepOrder = true;
    // With m_keepOrder set, lessThan answers true whichever way round 5 and 1 are passed, and for
    // the empty cells of column 0 as well: cell contents no longer matter.
    QVERIFY(proxy.lessThan(model.index(0, 2), model.index(1, 2)));
    QVERIFY(proxy.lessThan(model.index(1, 2), model.index(0, 2)));
    QVERIFY(proxy.lessThan(model.index(0, 0), model.index(1, 0)));
}

QTEST_MAIN(TestUiHelpers)
#include "tst_uihelpers.moc"
