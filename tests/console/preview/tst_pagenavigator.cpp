/*
 * Drives a PageNavigator through its buttons, its edit and its setters, and checks what it shows
 * and when it emits selectPage. Pages are counted from 0 in the calls and the signal but from 1 in
 * the edit, so page 2 is shown as "3". Choices made by the user emit the signal, while
 * setPageCount() and setCurrentPage() change the state silently. The last tests cover the edit's
 * validator and width, both of which follow the page count.
 */
#include "preview/PageNavigator.h"

#include "WidgetTestEnv.h"
#include "config/DevodGlobals.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestPageNavigator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(WidgetTestEnv::setUp()); }

    void buttonsFollowPageAndCount_data();
    void buttonsFollowPageAndCount();
    void userChoicesEmitSelectPage();
    void ownerCallsNeverEmit();
    void editAcceptsOnlyPagesOfTheRange();
    void editWidensForLongCounts();
};

void TestPageNavigator::buttonsFollowPageAndCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one page") << 1 << 0 << false << false << "1";
    // With no pages the edit still shows "1", while the count label shows 0.
    QTest::newRow("no page") << 0 << 0 << false << false << "1";
    QTest::newRow("first of three") << 3 << 0 << false << true << "1";
    QTest::newRow("middle") << 3 << 1 << true << true << "2";
    QTest::newRow("last") << 3 << 2 << true << false << "3";
    // Page 7 of three is clamped to index 2, which is shown as "3" and has no next page.
    QTest::newRow("beyond the end pulled back") << 3 << 7 << true << false << "3";
    QTest::newRow("negative shows page 1") << 3 << -4 << false << true << "1";
}

void TestPageNavigator::buttonsFollowPageAndCount()
{
    QFETCH(int, count);
    QFETCH(int, page);
    PageNavigator nav;
    // The count goes in first, because the page is clamped to the range it gives.
    nav.setPageCount(count);
    nav.setCurrentPage(page);
    // QTEST compares with the named column of the current row, so the last three columns need no
    // QFETCH.
    QTEST(nav.prevButton()->isEnabled(), "prev");
    QTEST(nav.nextButton()->isEnabled(), "next");
    QTEST(nav.pageEdit()->text(), "shown");
    QCOMPARE(nav.countLabel()->text(), QString::number(count));
}

void TestPageNavigator::userChoicesEmitSelectPage()
{
    PageNavigator nav;
    nav.setPageCount(3);
    QSignalSpy chosen(&nav, &PageNavigator::selectPage);

    nav.prevButton()->click(); // disabled at page 0
    // A disabled button ignores click(), so the slot is also called directly to test its own check
    // of the range.
    nav.onBtnClickPrev();
    QCOMPARE(chosen.count(), 0);

    nav.nextButton()->click();
    nav.nextButton()->click();
    nav.onBtnClickNext(); // already on the last page
    // Three attempts give two signals: 0 to 1, 1 to 2, and nothing from the last page.
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(1).at(0).toInt(), 2);
    QCOMPARE(nav.pageEdit()->text(), QStringLiteral("3"));

    nav.prevButton()->click();
    QCOMPARE(chosen.last().at(0).toInt(), 1);

    nav.pageEdit()->setText(QStringLiteral("3"));
    // setText() does not emit editingFinished, so the test emits it to stand for Enter or loss of
    // focus.
    emit nav.pageEdit()->editingFinished();
    QCOMPARE(chosen.last().at(0).toInt(), 2);
    QCOMPARE(nav.currentPage(), 2);
    QVERIFY(!nav.nextButton()->isEnabled());
}

void TestPageNavigator::ownerCallsNeverEmit()
{
    PageNavigator nav;
    nav.setPageCount(5);
    nav.setCurrentPage(4);
    // The spy is attached after the first setters, so it covers the shrinking and the page change
    // below.
    QSignalSpy chosen(&nav, &PageNavigator::selectPage);
    // A shorter list pulls the page back to its new last page, silently.
    nav.setPageCount(2);
    QCOMPARE(nav.currentPage(), 1);
    QCOMPARE(nav.pageEdit()->text(), QStringLiteral("2"));
    nav.setCurrentPage(0);
    QCOMPARE(chosen.count(), 0);
}

void TestPageNavigator::editAcceptsOnlyPagesOfTheRange()
{
    PageNavigator nav;
    nav.setPageCount(1);
    const QValidator *validator = nav.pageEdit()->validator();
    QVERIFY(validator);
    QString text = QStringLiteral("1");
    int pos = 0;
    QCOMPARE(validator->validate(text, pos), QValidator::Acceptable);
    text = QStringLiteral("2");
    // Intermediate would do as well as Invalid here; what counts is that the text is not accepted.
    QVERIFY(validator->validate(text, pos) != QValidator::Acceptable);
    text = QStringLiteral("0");
    QVERIFY(validator->validate(text, pos) != QValidator::Acceptable);

    nav.setPageCount(12);
    text = QStringLiteral("12");
    // The validator is fetched again, so the check holds whether the range was changed in place or
    // a new validator was set.
    QCOMPARE(nav.pageEdit()->validator()->validate(text, pos), QValidator::Acceptable);
}

void TestPageNavigator::editWidensForLongCounts()
{
    PageNavigator nav;
    nav.setPageCount(3);
    const int minimum = int(25 * gScale);
    QCOMPARE(nav.pageEdit()->width(), qMax(minimum, nav.pageEdit()->width()));
    QVERIFY(nav.pageEdit()->width() >= minimum);
    // 1000 has four digits, so the edit must hold the width of "8888" plus a margin of 6 scaled
    // pixels.
    const int digitWidth = nav.pageEdit()->fontMetrics().horizontalAdvance(QStringLiteral("8888"));
    nav.setPageCount(1000);
    QVERIFY2(nav.pageEdit()->width() >= digitWidth + int(6 * gScale),
             qPrintable(QString::number(nav.pageEdit()->width())));
    // Fewer digits again: never below the design width.
    nav.setPageCount(1);
    QVERIFY(nav.pageEdit()->width() >= minimum);
    // The upper bound proves that the edit shrank again and did not just keep its wide size.
    QVERIFY(nav.pageEdit()->width() < digitWidth + int(6 * gScale));
}

QTEST_MAIN(TestPageNavigator)
#include "tst_pagenavigator.moc"
