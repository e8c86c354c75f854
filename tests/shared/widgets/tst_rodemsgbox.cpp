/*
 * Checks a message box that sizes itself to its text, arranges its buttons and answers modally,
 * and a loading dialog with a rotating indicator. Widths are compared with font measurements made
 * here, so the expected values follow the font in use. Modal tests go through execWith, which
 * queues a step, enters exec() and lets the step act inside that event loop; the step has to end
 * the box or the test never gets on. The button that was clicked, and not the value of exec(),
 * tells how a box was answered.
 */
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "widgets/LoadingDialog.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/RotateAnimLabel.h"
#include "WidgetTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextDocument>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Opens the box's layout parts, so that tests can read indexes in the button row, margins and the
// spacer under the text.
class ShownBox : public RodeMsgBox
{
public:
    using RodeMsgBox::RodeMsgBox;
    using RodeMsgBox::m_buttonLayout;
    using RodeMsgBox::m_iconLabel;
    using RodeMsgBox::m_textLabel;
    using RodeMsgBox::m_textSpacer;
    using RodeMsgBox::m_titleWidget;
};

// Measures with the application's font as a fraction. Callers cut to int after adding, the way the
// box's widths are expected to be rounded.
qreal textWidth(const QString &text)
{
    return QFontMetricsF(QApplication::font()).boundingRect(text).width();
}

// Runs the box modally and lets step act on it once it is shown.
int execWith(RodeMsgBox &box, std::function<void()> step)
{
    // The zero timer is queued before exec() and fires in its nested event loop, by which time the
    // box is shown. With the box as context the step is dropped if the box is destroyed first.
    QTimer::singleShot(0, &box, step);
    return box.exec();
}
} // namespace

class TestRodeMsgBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(WidgetTestEnv::setUp()); }
    void cleanup() { MessageCenter::release(); }
    void iconAndTitleColourByType_data();
    void iconAndTitleColourByType();
    void shortTextSetsMinimumWidth();
    void wideTextWraps();
    void markupMeasuredAsDocument();
    void buttonOrder();
    void wideButtonTextWidensButton();
    void closingButtonAndTitleBarClose();
    void escapeDoesNothing();
    void callbackButtonKeepsBoxOpen();
    void checkboxesAndLabels();
    void leftButtonMode();
    void bossKeyDoesNotEndTheQuestion();
    void noticeTitleIsTranslated();
    void loadingDialog();
};

void TestRodeMsgBox::iconAndTitleColourByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("iconSize");
    QTest::addColumn<QString>("colour");
    QTest::newRow("information") << 0 << QSize(32, 32) << "rgb(0, 90, 168)";
    QTest::newRow("warning") << 1 << QSize(32, 32) << "rgb(255, 94, 0)";
    QTest::newRow("error") << 2 << QSize(32, 32) << "rgb(255, 44, 94)";
    // An unknown type gets no icon and falls back to the colour of an information box.
    QTest::newRow("other") << 7 << QSize(0, 0) << "rgb(0, 90, 168)";
}

void TestRodeMsgBox::iconAndTitleColourByType()
{
    QFETCH(int, type);
    QFETCH(QSize, iconSize);
    QFETCH(QString, colour);
    ShownBox box("Title", "Text", type);
    QCOMPARE(box.m_iconLabel->size(), iconSize);
    QCOMPARE(getMsgLinkColor(type), colour);
    QVERIFY(box.m_titleWidget->styleSheet().contains(colour));
}

void TestRodeMsgBox::shortTextSetsMinimumWidth()
{
    const QString text = "Saved.";
    ShownBox box("Title", text, 0);
    QCOMPARE(box.maximumWidth(), 465);
    QVERIFY(!box.m_textLabel->wordWrap());
    // 104 is the icon's 32 plus 72 for the space around icon and text, which the scaled case below
    // bears out.
    QCOMPARE(box.minimumWidth(), int(104 + textWidth(text)));
    QCOMPARE(box.m_textLabel->minimumWidth(), int(textWidth(text)));

    gScale = 2;
    ShownBox scaled("Title", text, 0);
    gScale = 1;
    QCOMPARE(scaled.maximumWidth(), 930);
    QCOMPARE(scaled.m_iconLabel->width(), 64);
    // At scale 2 the icon doubles to 64 and the space to 144, while the text's width is not
    // multiplied, being measured in the same font.
    QCOMPARE(scaled.minimumWidth(), int(64 + 144 + textWidth(text)));
}

void TestRodeMsgBox::wideTextWraps()
{
    QString text = "word";
    // 361 is the room for text in the widest box, 465 - 104. Adding words until the text is at
    // least that wide makes it wrap in whatever font is in use.
    while (textWidth(text) < 361)
        text += " word";
    ShownBox box("Title", text, 1);
    QVERIFY(box.m_textLabel->wordWrap());
    QCOMPARE(box.minimumWidth(), 465);
    QCOMPARE(box.m_textLabel->minimumWidth(), 361);

    // Setting a shorter text fits the box again.
    box.setText("Short");
    QVERIFY(!box.m_textLabel->wordWrap());
    QCOMPARE(box.minimumWidth(), int(104 + textWidth("Short")));
    box.setBoxMaximumWidth(120);
    QCOMPARE(box.maximumWidth(), 120);
    // The new limit leaves 120 - 104 = 16 pixels, too few for "Short", so a text that fitted
    // before has to wrap without being set again.
    QVERIFY(box.m_textLabel->wordWrap());
    QCOMPARE(box.m_textLabel->minimumWidth(), 120 - 104);
}

void TestRodeMsgBox::markupMeasuredAsDocument()
{
    const QString text = "<b>Bold</b> and <i>plain</i>";
    ShownBox box("Title", text, 0);
    QTextDocument document;
    document.setDefaultFont(QApplication::font());
    document.setHtml(text);
    // Markup is measured as it is rendered. Measured as plain text, the tags would count too and
    // make the box too wide, which the next check rules out.
    QCOMPARE(box.m_textLabel->minimumWidth(), int(document.size().width()));
    QVERIFY(box.m_textLabel->minimumWidth() < int(textWidth(text)));
}

void TestRodeMsgBox::buttonOrder()
{
    ShownBox box("Title", "Text", 0);
    // The three flags after the text say whether the button is primary, whether it goes left of
    // the stretch and whether clicking it closes the box.
    QPushButton *ok = box.addButton("OK", true, false, true);
    QPushButton *cancel = box.addButton("Cancel", false, false, true);
    QCOMPARE(ok->objectName(), QString("msg_primary_btn"));
    QVERIFY(ok->isDefault());
    QCOMPARE(cancel->objectName(), QString("normalButton"));
    QCOMPARE(ok->property("msgType").toInt(), 0);
    QCOMPARE(ok->size(), QSize(90, 28));
    // Index 0 is the stretch that pushes the buttons to the right.
    QCOMPARE(box.m_buttonLayout->indexOf(ok), 1);
    QCOMPARE(box.m_buttonLayout->indexOf(cancel), 2);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(ok->x() < cancel->x());
    QCOMPARE(cancel->geometry().right(), box.m_buttonLayout->geometry().right());

    ShownBox other("Title", "Text", 0);
    QPushButton *ok2 = other.addButton("OK", true, false, true);
    QPushButton *cancel2 = other.addButton("Cancel", false, true, true);
    QCOMPARE(other.m_buttonLayout->indexOf(cancel2), 0);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(cancel2->x() < ok2->x());
    // 32 and 12 make up the row's left margin of 44, which leftButtonMode checks.
    QCOMPARE(cancel2->x(), 30 + 32 + 12);
    // A later primary button goes right after the stretch, even when buttons
    // or check boxes were put before the stretch.
    QPushButton *retry = other.addButton("Retry", true, false, true);
    // The row is now Cancel, stretch, Retry, OK. The check box then goes in front and moves the
    // stretch to index 2, so Skip lands at 3.
    QCOMPARE(other.m_buttonLayout->indexOf(retry), 2);
    QCheckBox *remember = other.addCheckbox2("Remember");
    QPushButton *skip = other.addButton("Skip", true, false, true);
    QCOMPARE(other.m_buttonLayout->indexOf(remember), 0);
    QCOMPARE(other.m_buttonLayout->indexOf(skip), 3);
}

void TestRodeMsgBox::wideButtonTextWidensButton()
{
    ShownBox box("Title", "Text", 0);
    const QString text = "Open the settings folder";
    QPushButton *wide = box.addButton(text);
    // The text plus 10 applies when it is wider than the usual button; "OK" keeps the 90.
    QCOMPARE(wide->width(), QFontMetrics(wide->font()).boundingRect(text).width() + 10);
    QCOMPARE(box.addButton("OK")->width(), 90);
}

void TestRodeMsgBox::closingButtonAndTitleBarClose()
{
    ShownBox box("Title", "Text", 0);
    QPushButton *ok = box.addButton("OK", true);
    box.addButton("Cancel");
    // exec() returns 0 here and also when the box is closed from the title bar, so clickedButton()
    // is what tells the two apart: the button here, null there.
    QCOMPARE(execWith(box, [ok] { ok->click(); }), 0);
    QCOMPARE(box.clickedButton(), ok);

    ShownBox closed("Title", "Text", 0);
    closed.addButton("OK", true);
    QCOMPARE(execWith(closed, [&closed] { closed.getTitleButton(DIALOG_BUTTON_CLOSE)->click(); }), 0);
    QVERIFY(!closed.clickedButton());
}

void TestRodeMsgBox::escapeDoesNothing()
{
    ShownBox box("Title", "Text", 0);
    QPushButton *ok = box.addButton("OK", true);
    bool stillOpen = false;
    execWith(box, [&] {
        QTest::keyClick(&box, Qt::Key_Escape);
        // Noted inside the step, because the box is closed in any case once exec() has returned.
        // The click that follows is what ends exec().
        stillOpen = box.isVisible();
        ok->click();
    });
    QVERIFY(stillOpen);
    QCOMPARE(box.clickedButton(), ok);
}

void TestRodeMsgBox::callbackButtonKeepsBoxOpen()
{
    ShownBox box("Title", "Text", 0);
    int calls = 0;
    QPushButton *again = box.addButtonSlot("Again", [&calls] { ++calls; });
    QPushButton *done = box.addButton("Done", true, false, false);
    box.show();
    again->click();
    again->click();
    QCOMPARE(calls, 2);
    QCOMPARE(box.clickedButton(), again);
    QVERIFY(box.isVisible());
    // With the last flag false the click neither closes the box nor replaces the remembered
    // button.
    done->click();
    QVERIFY(box.isVisible());
    QCOMPARE(box.clickedButton(), again);
}

void TestRodeMsgBox::checkboxesAndLabels()
{
    ShownBox first("Title", "Text", 2);
    QCOMPARE(first.m_textSpacer->sizeHint().height(), 10);
    QCheckBox *inRow = first.addCheckbox2("Do not ask again", true);
    // A check box in the button row leaves the gap of 10 under the text alone; one placed under
    // the text, like a label, takes the gap to 0.
    QCOMPARE(first.m_textSpacer->sizeHint().height(), 10);
    QCOMPARE(first.m_buttonLayout->indexOf(inRow), 0);
    QVERIFY(inRow->isChecked());
    QCOMPARE(inRow->property("msgType").toInt(), 2);

    QCheckBox *under = first.addCheckbox("Also delete the files");
    QCOMPARE(first.m_textSpacer->sizeHint().height(), 0);
    QVERIFY(!under->isChecked());

    ShownBox second("Title", "Text", 0);
    QLabel *label = second.addLabel("<a href=\"https://example.org\">Details</a>", false);
    QVERIFY(!label->openExternalLinks());
    QCOMPARE(second.m_textSpacer->sizeHint().height(), 0);
}

void TestRodeMsgBox::leftButtonMode()
{
    ShownBox box("Title", "Text", 0);
    QCOMPARE(box.m_buttonLayout->contentsMargins().left(), 44);
    box.setLeftButtonMode(1);
    QCOMPARE(box.m_buttonLayout->contentsMargins(), QMargins());
    box.setLeftButtonMode(0);
    QPixmap icon(48, 48);
    icon.fill(Qt::green);
    box.setIcon(icon);
    QCOMPARE(box.m_iconLabel->size(), QSize(48, 48));
    // The left margin follows the icon: 48 + 12 = 60, where the standard icon gave 32 + 12 = 44.
    QCOMPARE(box.m_buttonLayout->contentsMargins().left(), 60);
}

void TestRodeMsgBox::bossKeyDoesNotEndTheQuestion()
{
    ShownBox box("Title", "Delete the selected phones?", 1);
    QPushButton *yes = box.addButton("Delete", true);
    bool hiddenWhileAsked = false;
    // Hiding a QDialog normally ends its exec(). Here the box must vanish while the question stays
    // open, so that the real answer still arrives.
    execWith(box, [&] {
        MessageCenter::defaultCenter()->postModuleMessage("BOSS_KEY_ACTIVATED", nullptr);
        hiddenWhileAsked = !box.isVisible();
        // Restoring and clicking wait for later turns of the event loop. If hiding had ended
        // exec(), they would not have run before it returned, and clickedButton() would not be the
        // Delete button.
        QTimer::singleShot(0, &box, [&] {
            MessageCenter::defaultCenter()->postModuleMessage("BOSS_KEY_RESTORED", nullptr);
            QTimer::singleShot(0, yes, &QPushButton::click);
        });
    });
    QVERIFY(hiddenWhileAsked);
    QCOMPARE(box.clickedButton(), yes);
}

void TestRodeMsgBox::noticeTitleIsTranslated()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/lang/devod_en.qm")));
    // The translator is installed just for the constructor, so the title must be translated there
    // and keep its text after the translator is removed.
    QCoreApplication::installTranslator(&translator);
    RodeMsgBox box("Text", 0);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(box.findChild<QLabel *>("titleLabel")->text(), QString("Notice"));
}

void TestRodeMsgBox::loadingDialog()
{
    LoadingDialog dialog(nullptr, "Connecting");
    auto *progress = dialog.findChild<RotateAnimLabel *>();
    QVERIFY(progress);
    QCOMPARE(progress->minimumSize(), QSize(48, 48));
    // The indicator already turns before the dialog is shown.
    QVERIFY(progress->isAnimating());
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    dialog.setText("Almost there");
    QVERIFY(dialog.findChild<QLabel *>("RodeLabelText_Regular_12"));
    QCOMPARE(dialog.findChild<QLabel *>("RodeLabelText_Regular_12")->text(), QString("Almost there"));
    dialog.show();
    dialog.setCloseBtnVisible(false);
    QVERIFY(!dialog.getTitleButton(DIALOG_BUTTON_CLOSE)->isVisible());
    // Hiding the close button takes away the user's way out, but code must still be able to close
    // the dialog.
    QVERIFY(dialog.close());
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestRodeMsgBox)
#include "tst_rodemsgbox.moc"
