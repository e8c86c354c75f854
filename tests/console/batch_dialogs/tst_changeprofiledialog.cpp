/*
 * Drives the dialog that changes the profiles of several phones, together with its import window
 * and the items that show the codes. Most tests switch the dialog to customize mode, prepare an
 * answer for the import window, click the import button and then read back the items, the counters
 * and the pairs of phone and code. Usable codes come first and are numbered from 1; refused ones
 * follow with index -1. Confirming in customize mode takes as many usable codes as there are
 * phones. Two globals are touched, the scale and the application's style sheet, and both are put
 * back so that the tests stay independent of each other.
 */
#include "batch_dialogs/BatchChangeProfileDialog.h"
#include "batch_dialogs/ProfileCodeItem.h"
#include "batch_dialogs/ProfileImportDialog.h"

#include "config/DevodGlobals.h"
#include "widgets/AppStyle.h"

#include "ProfileImportAnswer.h"
#include "WidgetTestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

namespace {
using Profiles = QList<QPair<QString, QString>>;

// Looks a key up through the installed translator, so the expected texts come from the same source
// as the dialog's own.
QString text(const char *context, const char *key)
{
    return QCoreApplication::translate(context, key);
}

// The answer must be prepared before the click: callers check the result as soon as click()
// returns, so the import window has to be answered while the click is still running.
void import(BatchChangeProfileDialog &dialog, const QString &answer)
{
    answerProfileImport(answer);
    dialog.importButton()->click();
}

// One value read from every code item, in display order.
template <typename Read>
auto fromItems(const BatchChangeProfileDialog &dialog, Read read)
{
    // decltype does not evaluate its operand, so the null pointer only serves to find the return
    // type and is not dereferenced.
    QList<decltype(read(nullptr))> values;
    for (const ProfileCodeItem *item : dialog.codeItems())
        values << read(item);
    return values;
}

QStringList itemTexts(const BatchChangeProfileDialog &dialog)
{
    return fromItems(dialog, [](const ProfileCodeItem *item) { return item->text(); });
}

QList<int> itemIndexes(const BatchChangeProfileDialog &dialog)
{
    return fromItems(dialog, [](const ProfileCodeItem *item) { return item->index(); });
}

QList<int> itemMarks(const BatchChangeProfileDialog &dialog)
{
    // The dynamic property "valid" is 1 for a usable code and -1 for a refused one.
    return fromItems(dialog, [](const ProfileCodeItem *item) { return item->property("valid").toInt(); });
}

QList<int> itemTops(const BatchChangeProfileDialog &dialog)
{
    return fromItems(dialog, [](const ProfileCodeItem *item) { return item->y(); });
}

QString countText(const char *key, int count)
{
    return text("BatchChangeProfileDialog", key).arg(count);
}

// Tests for the circle's green, RGB 43, 164, 113, with a tolerance of 2 per channel for rounding
// while painting.
bool isMarkColour(QRgb pixel)
{
    return qAbs(qRed(pixel) - 43) <= 2 && qAbs(qGreen(pixel) - 164) <= 2 && qAbs(qBlue(pixel) - 113) <= 2;
}
} // namespace

class TestChangeProfileDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void modeDecidesConfirm();
    void importNumbersUsableCodesFirst();
    void reimportKeepsItemsStillPresent();
    void importOfOnlyLineEndsKeepsEarlierCodes();
    void noPhones();
    void importWindowCountsLinesAndTakesFocus();
    void numberedMark_data();
    void numberedMark();
    void largeImportPlacesEachItemOnce();

private:
    // A member, because an installed translator must stay alive for as long as the application
    // looks texts up in it.
    QTranslator m_english;
};

void TestChangeProfileDialog::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(m_english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&m_english);
}

void TestChangeProfileDialog::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_english);
}

// Runs after each test and data row, even one that failed halfway, so a changed scale cannot leak
// into the next. Sending the deferred deletes frees items that were given to deleteLater().
void TestChangeProfileDialog::cleanup()
{
    gScale = 1.0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestChangeProfileDialog::modeDecidesConfirm()
{
    BatchChangeProfileDialog dialog({ "p1", "p2", "p3" }, nullptr);
    // Random mode is the starting state: importing is disabled, and confirming is possible without
    // a single code.
    QVERIFY(dialog.randomButton()->isChecked());
    QVERIFY(!dialog.importPanel()->isEnabled());
    QVERIFY(dialog.confirmButton()->isEnabled());
    QCOMPARE(dialog.validCountLabel()->text(), countText("Lb_ProfileMatchSuccess", 0));
    QCOMPARE(dialog.invalidCountLabel()->text(), countText("Lb_ProfileInvalid", 0));
    // Random mode still lists each phone, paired with an empty code.
    QCOMPARE(dialog.deviceProfiles(), (Profiles { { "p1", "" }, { "p2", "" }, { "p3", "" } }));

    dialog.customizeButton()->click();
    QVERIFY(dialog.isCustomizeProfile());
    QVERIFY(dialog.importPanel()->isEnabled());
    // Three phones and no codes yet: the button stays off until the numbers match.
    QVERIFY(!dialog.confirmButton()->isEnabled());
    dialog.randomButton()->click();
    QVERIFY(!dialog.isCustomizeProfile());
    QVERIFY(!dialog.importPanel()->isEnabled());
    QVERIFY(dialog.confirmButton()->isEnabled());
    dialog.confirmButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestChangeProfileDialog::importNumbersUsableCodesFirst()
{
    BatchChangeProfileDialog dialog({ "p1", "p2", "p3" }, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.customizeButton()->click();
    // Seven lines with mixed line ends. The empty one is dropped, " A::B " is usable after
    // trimming, and the line of two blanks is refused as an empty code, which leaves three usable
    // and three refused.
    auto seen = answerProfileImport(" A::B \nbad line\r\nC::D::E\n\n  \nF::G;reboot\r\nF::G::H::I\n");
    dialog.importButton()->click();
    // Nothing has been imported yet, so the window opens with an empty text.
    QCOMPARE(seen->offered, QString());
    QCOMPARE(seen->title, text("BatchChangeProfileDialog", "Title_CodeForProfile"));

    // Two groups, each in input order: "F::G::H::I" was the last line but moves ahead of "bad
    // line".
    QCOMPARE(itemTexts(dialog), (QStringList { "A::B", "C::D::E", "F::G::H::I", "bad line", "", "F::G;reboot" }));
    QCOMPARE(itemIndexes(dialog), (QList<int> { 1, 2, 3, -1, -1, -1 }));
    QCOMPARE(itemMarks(dialog), (QList<int> { 1, 1, 1, -1, -1, -1 }));
    // Rows are 40 apart: the sixth item starts at 5 * 40 = 200, and the container is 6 * 40 = 240
    // high.
    QCOMPARE(itemTops(dialog), (QList<int> { 0, 40, 80, 120, 160, 200 }));
    QCOMPARE(dialog.codeContainer()->height(), 240);
    for (const ProfileCodeItem *item : dialog.codeItems()) {
        QCOMPARE(item->parentWidget(), dialog.codeContainer());
        QVERIFY(item->isVisible());
    }
    QCOMPARE(dialog.validCountLabel()->text(), countText("Lb_ProfileMatchSuccess", 3));
    QCOMPARE(dialog.invalidCountLabel()->text(), countText("Lb_ProfileInvalid", 3));
    QVERIFY(dialog.confirmButton()->isEnabled());
    // Codes are handed out in display order, so the first phone gets number 1.
    QCOMPARE(dialog.deviceProfiles(),
             (Profiles { { "p1", "A::B" }, { "p2", "C::D::E" }, { "p3", "F::G::H::I" } }));

    // Random mode keeps the codes but hands none out.
    dialog.randomButton()->click();
    QCOMPARE(dialog.deviceProfiles(), (Profiles { { "p1", "" }, { "p2", "" }, { "p3", "" } }));
    dialog.customizeButton()->click();
    QVERIFY(dialog.confirmButton()->isEnabled());

    // The next import window offers the text as it was confirmed, line ends made "\n".
    auto again = answerProfileImport(QString());
    dialog.importButton()->click();
    // The text comes back untrimmed, with its empty line and its refused lines, so the user can
    // correct it. A null answer closes the window without confirming, and the items stay as they
    // were.
    QCOMPARE(again->offered, QStringLiteral(" A::B \nbad line\nC::D::E\n\n  \nF::G;reboot\nF::G::H::I\n"));
    QCOMPARE(itemIndexes(dialog), (QList<int> { 1, 2, 3, -1, -1, -1 }));
}

void TestChangeProfileDialog::reimportKeepsItemsStillPresent()
{
    BatchChangeProfileDialog dialog({ "p1", "p2" }, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.customizeButton()->click();
    import(dialog, "A::B\nbad\nC::D\nX::Y\nX::Y");
    QCOMPARE(itemIndexes(dialog), (QList<int> { 1, 2, 3, 4, -1 }));
    // Four usable codes for two phones: too many blocks confirming just as too few does.
    QVERIFY(!dialog.confirmButton()->isEnabled());
    const QList<ProfileCodeItem *> before = dialog.codeItems();
    // The plain pointers in "before" serve for comparing addresses. QPointer turns null when its
    // item is destroyed, which makes the deletion itself visible.
    QList<QPointer<ProfileCodeItem>> watched;
    for (ProfileCodeItem *item : before)
        watched << item;

    import(dialog, "bad\nC::D\nnew::one\nX::Y");
    // deleteLater() takes effect when its event is delivered, so the event is sent here before the
    // checks on destroyed items.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(itemTexts(dialog), (QStringList { "C::D", "new::one", "X::Y", "bad" }));
    QCOMPARE(itemIndexes(dialog), (QList<int> { 1, 2, 3, -1 }));
    const QList<ProfileCodeItem *> after = dialog.codeItems();
    // Matched by text: C::D, the first X::Y and "bad" are the same objects as before, though their
    // numbers changed. C::D went from 2 to 1. Only "new::one" needed a new item.
    QCOMPARE(after.at(0), before.at(1));
    QCOMPARE(after.at(2), before.at(2));
    QCOMPARE(after.at(3), before.at(4));
    QVERIFY(!before.contains(after.at(1)));
    // A::B and the second X::Y went.
    QVERIFY(!watched.at(0));
    // Two X::Y items stood against one line, so one of them is reused and the surplus one is
    // destroyed.
    QVERIFY(!watched.at(3));
    // Counts the real children, which would reveal an item that was dropped from the list but left
    // in the container.
    QCOMPARE(dialog.codeContainer()->findChildren<ProfileCodeItem *>().size(), 4);
    QCOMPARE(dialog.codeContainer()->height(), 160);
    QVERIFY(!dialog.confirmButton()->isEnabled());

    import(dialog, "X::Y\nC::D");
    QVERIFY(dialog.confirmButton()->isEnabled());
    // The second import reverses the two codes, so the phones must follow the new line order and
    // not the order of the reused items.
    QCOMPARE(dialog.deviceProfiles(), (Profiles { { "p1", "X::Y" }, { "p2", "C::D" } }));
}

void TestChangeProfileDialog::importOfOnlyLineEndsKeepsEarlierCodes()
{
    BatchChangeProfileDialog dialog({ "p1" }, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.customizeButton()->click();
    import(dialog, "A::B\nbad");
    const QList<ProfileCodeItem *> items = dialog.codeItems();
    QVERIFY(dialog.confirmButton()->isEnabled());

    // The import window's OK takes a text of line ends only.
    import(dialog, "\r\n\n");
    // Compares pointers: the very same items must still be there, not equal ones made again.
    QCOMPARE(dialog.codeItems(), items);
    QCOMPARE(itemIndexes(dialog), (QList<int> { 1, -1 }));
    QCOMPARE(dialog.validCountLabel()->text(), countText("Lb_ProfileMatchSuccess", 1));
    QCOMPARE(dialog.invalidCountLabel()->text(), countText("Lb_ProfileInvalid", 1));
    QVERIFY(dialog.confirmButton()->isEnabled());
    QCOMPARE(dialog.deviceProfiles(), (Profiles { { "p1", "A::B" } }));

    // Closed by its title bar: nothing changes either.
    answerProfileImport(QString());
    dialog.importButton()->click();
    QCOMPARE(dialog.codeItems(), items);
    QCOMPARE(dialog.deviceProfiles(), (Profiles { { "p1", "A::B" } }));
}

void TestChangeProfileDialog::noPhones()
{
    BatchChangeProfileDialog dialog({}, nullptr);
    const QLabel *total = nullptr;
    // The label is found by its translated text up to the first "%", since its number is filled
    // in. The number sits inside markup, hence the search for ">0<" further down.
    const QString expected = text("BatchChangeProfileDialog", "Lb_TotalDeviceCount");
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->text().startsWith(expected.section(QLatin1Char('%'), 0, 0)))
            total = label;
    }
    QVERIFY(total);
    QVERIFY(total->text().contains(QLatin1String(">0<")));
    dialog.customizeButton()->click();
    // Zero codes match zero phones, so customize mode can be confirmed at once.
    QVERIFY(dialog.confirmButton()->isEnabled());
    QVERIFY(dialog.deviceProfiles().isEmpty());
}

void TestChangeProfileDialog::importWindowCountsLinesAndTakesFocus()
{
    // Three lines are counted: "a::b", "bad" and the line of three blanks. The empty line between
    // them is not, which agrees with ProfileCodes::splitLines().
    ProfileImportDialog window("a::b\r\nbad\n\n   ", nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits for the focus, since it may arrive only after the window has been exposed.
    QTRY_VERIFY(window.textEdit()->hasFocus());
    QVERIFY(window.textEdit()->textCursor().atEnd());
    QCOMPARE(window.counter()->text(), QStringLiteral("3 lines"));
    QVERIFY(window.okButton()->isEnabled());

    // The counter sits in the edit's lower right corner and never takes the mouse or the focus.
    QLabel *counter = window.counter();
    QCOMPARE(counter->parentWidget(), static_cast<QWidget *>(window.textEdit()));
    QVERIFY(counter->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(counter->focusPolicy(), Qt::NoFocus);
    // Fixed margins of 16 at the right and 12 at the bottom, measured from the contents rectangle,
    // which leaves out the edit's frame.
    QCOMPARE(counter->geometry().right(), window.textEdit()->contentsRect().right() - 16);
    QCOMPARE(counter->geometry().bottom(), window.textEdit()->contentsRect().bottom() - 12);

    // An empty text switches OK off, while two typed blanks are enough to switch it on again and
    // count as one line.
    window.textEdit()->clear();
    QVERIFY(!window.okButton()->isEnabled());
    QCOMPARE(counter->text(), QStringLiteral("0 lines"));
    QTest::keyClicks(window.textEdit(), "  ");
    QVERIFY(window.okButton()->isEnabled());
    // One line reads as one.
    QCOMPARE(counter->text(), QStringLiteral("1 line"));
    window.okButton()->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // The window hands the text over untrimmed; trimming is left to the later sorting of the
    // lines.
    QCOMPARE(window.text(), QStringLiteral("  "));
}

// The factor 1.5 shows sizes that were left unscaled, which a factor of 1 would hide.
void TestChangeProfileDialog::numberedMark_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

void TestChangeProfileDialog::numberedMark()
{
    QFETCH(double, scale);
    // Set before the items are made, so that whatever they read on creation already uses this
    // scale; cleanup() puts 1.0 back.
    gScale = scale;
    ProfileCodeItem numbered("A::B", nullptr);
    ProfileCodeItem plain("bad", nullptr);
    for (ProfileCodeItem *item : { &numbered, &plain })
        item->setFixedSize(int(286 * scale), int(32 * scale));
    numbered.setIndex(7);
    // The text starts clear of the circle.
    QCOMPARE(numbered.indent(), qRound(28 * scale));
    QCOMPARE(plain.indent(), qRound(10 * scale));

    const QImage picture = numbered.grab().toImage();
    // The expected circle: 14 wide, 10 from the left and centred in height. For an item 32 high at
    // scale 1 its top is at 16 - 7 = 9.
    const QRectF mark(10 * scale, numbered.height() / 2 - 7 * scale, 14 * scale, 14 * scale);
    // Inside the circle, left of the number.
    QVERIFY(isMarkColour(picture.pixel(int(mark.left() + 3 * scale), int(mark.center().y()))));
    // A second sample just below the top edge, above the digit, so the circle's height is checked
    // as well as its width.
    QVERIFY(isMarkColour(picture.pixel(int(mark.center().x()), int(mark.top() + 1.5 * scale))));
    // Outside it, the label's own background.
    QVERIFY(!isMarkColour(picture.pixel(int(mark.left() - 3 * scale), int(mark.center().y()))));
    // The number in white inside the circle.
    int white = 0;
    // Counts bright pixels instead of comparing a picture, because the digit's shape depends on
    // the font.
    for (int x = int(mark.left()); x < int(mark.right()); ++x) {
        for (int y = int(mark.top()); y < int(mark.bottom()); ++y)
            white += QColor(picture.pixel(x, y)).lightness() > 230;
    }
    QVERIFY(white > 0);

    const QImage unnumbered = plain.grab().toImage();
    // Searches the whole strip the circle would cover, plus two pixels, so even a faintly
    // misplaced mark on a refused code is found.
    for (int x = 0; x < int(mark.right()) + 2; ++x) {
        for (int y = 0; y < unnumbered.height(); ++y)
            QVERIFY(!isMarkColour(unnumbered.pixel(x, y)));
    }

    // Taking the number away must give the text its space back, as happens when an item is reused.
    numbered.setIndex(-1);
    QCOMPARE(numbered.indent(), plain.indent());
}

void TestChangeProfileDialog::largeImportPlacesEachItemOnce()
{
    // Each fifth line is refused, which gives 1000 refused and 4000 usable codes. A uuid is added
    // for each usable one, so the numbers match and confirming is possible.
    constexpr int kLines = 5000;
    QStringList uuids;
    QString text;
    for (int i = 0; i < kLines; ++i) {
        if (i % 5 == 4) {
            text += QStringLiteral("rejected %1\r\n").arg(i);
        } else {
            uuids << QStringLiteral("p%1").arg(i);
            // arg() replaces both "%1" marks with the same number, as in "brand0::model0".
            text += QStringLiteral("brand%1::model%1\r\n").arg(i);
        }
    }
    // With the theme's style sheet, whose polish of every new item a user waits for.
    struct ThemeSheet
    {
        // Clearing the sheet in a destructor also covers a check that returns early. The dialog is
        // declared later, so it is destroyed before the sheet is taken away.
        ~ThemeSheet() { qApp->setStyleSheet(QString()); }
    } sheet;
    QVERIFY(applyStyleSheetFile(styleSheetPath(1.0f)));
    BatchChangeProfileDialog dialog(uuids, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.customizeButton()->click();

    QElapsedTimer clock;
    clock.start();
    import(dialog, text);
    // Handles the events the import left waiting, so their cost is part of the measured time.
    QCoreApplication::processEvents();
    const qint64 first = clock.restart();
    import(dialog, text);
    QCoreApplication::processEvents();
    const qint64 again = clock.elapsed();
    // The times are printed for a reader and not compared with a limit, as they depend on the
    // machine.
    qInfo("import of %d lines: %lld ms, again with the same items: %lld ms", kLines, first, again);

    // Placed by hand, never through a layout that would run again for each item.
    QVERIFY(!dialog.codeContainer()->layout());
    const QList<ProfileCodeItem *> items = dialog.codeItems();
    QCOMPARE(items.size(), kLines);
    // The last usable code sits at row 3999 with number 4000, and row 4000 is the first refused
    // one.
    QCOMPARE(items.at(uuids.size() - 1)->index(), uuids.size());
    QCOMPARE(items.at(uuids.size())->index(), -1);
    QCOMPARE(items.last()->y(), (kLines - 1) * 40);
    QCOMPARE(dialog.codeContainer()->height(), kLines * 40);
    QVERIFY(dialog.confirmButton()->isEnabled());
    QCOMPARE(dialog.deviceProfiles().last(), qMakePair(uuids.last(), QStringLiteral("brand4998::model4998")));
}

QTEST_MAIN(TestChangeProfileDialog)
#include "tst_changeprofiledialog.moc"
