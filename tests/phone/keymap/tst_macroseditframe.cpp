/*
 * Exercises the macro editing panel against a fake key-mapping editor whose overlay widget is 1280
 * by 720. The environment, the texts and the fake editor are installed once before the tests run,
 * and each test then builds its own panel. The tests push text in through the parameter list or
 * the editor widget, insert command templates, click the buttons and read the outcome from the
 * editor, the stubbed bus service and the close signal. Cursor positions reach the panel through
 * the message centre.
 */
#include "BusServiceStub.h"
#include "FakeKeyMappingEditor.h"
#include "WidgetTestEnv.h"

#include "bus/MessageCenter.h"
#include "keymap/PanelMacrosEditFrame.h"
#include "widgets/AppTexts.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

namespace {

// Tests name a command by its label key, so reordering the command table does not break them. An
// unknown label gives -1, which insertTemplate() rejects before using the index.
int indexOf(const char *label)
{
    const auto &commands = PanelMacrosEditFrame::commands();
    for (int i = 0; i < commands.size(); ++i) {
        if (qstrcmp(commands.at(i).labelKey, label) == 0)
            return i;
    }
    return -1;
}

} // namespace

class TestMacrosEditFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void setParamsTakesOnlyItsList();
    void insertTemplate_data();
    void insertTemplate();
    void saveAndQuitHandTheTextBack();
    void cursorReadoutAndRegistration();

private:
    FakeKeyMappingEditor m_editor;
    // A QWidget needs a living application object; QTEST_MAIN creates that before it constructs
    // this class.
    QWidget m_overlay;
};

void TestMacrosEditFrame::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    installTexts(qApp);
    m_overlay.resize(1280, 720);
    m_editor.widget = &m_overlay;
    KeyMappingEditor::setCurrent(&m_editor);
}

void TestMacrosEditFrame::cleanupTestCase()
{
    // The registered pointer refers to a member of this object, so it is withdrawn before the
    // object goes away.
    KeyMappingEditor::setCurrent(nullptr);
}

void TestMacrosEditFrame::setParamsTakesOnlyItsList()
{
    PanelMacrosEditFrame frame;
    QCOMPARE(frame.frameName, QStringLiteral("PanelMacrosEditFrame"));
    QVERIFY(frame.docked);
    QVERIFY(!frame.closeButtonVisible);
    QVERIFY(frame.setParams({"PanelMacrosEditFrame", "touch 1 2"}));
    QCOMPARE(frame.editor()->toPlainText(), QStringLiteral("touch 1 2"));
    // A list headed by another frame's name, or one with a third entry, is refused and leaves the
    // text already loaded untouched.
    QVERIFY(!frame.setParams({"PanelKeyMappingFrame", "x"}));
    QVERIFY(!frame.setParams({"PanelMacrosEditFrame", "x", "y"}));
    QCOMPARE(frame.editor()->toPlainText(), QStringLiteral("touch 1 2"));
}

void TestMacrosEditFrame::insertTemplate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorFrom");  // selection anchor, -1 for none
    QTest::addColumn<int>("cursorTo");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("result");

    // With no size header, one is put first, using the overlay's 1280 by 720.
    QTest::newRow("empty editor") << "" << -1 << 0 << "Lb_Touch" << "size 1280 720\ntouch 200 200\n";
    QTest::newRow("loop") << "size 10 10\n" << -1 << 0 << "Lb_Loop" << "size 10 10\nloop 2\n\nloopend\n";
    // Position 12 lies in the last line. That line has text and no newline after it, so the
    // template goes in front of it; elsewhere it follows the cursor's line.
    QTest::newRow("last line with text") << "size 10 10\ndelay 5" << -1 << 12 << "Lb_KeyUp"
                                         << "size 10 10\nkeyup 1\ndelay 5";
    // The cursor sits at 11, in line a, but the selection ends at 14, after b. Insertion follows
    // the selection's end, so mapkey lands between b and c.
    QTest::newRow("after a selection's end") << "size 10 10\na\nb\nc" << 14 << 11 << "Lb_MapKey"
                                             << "size 10 10\na\nb\nmapkey A\nc";
    QTest::newRow("header is case-sensitive") << "Size 1 1" << -1 << 0 << "Lb_Delay"
                                              << "size 1280 720\ndelay 100\nSize 1 1";
}

void TestMacrosEditFrame::insertTemplate()
{
    QFETCH(QString, text);
    QFETCH(int, cursorFrom);
    QFETCH(int, cursorTo);
    QFETCH(QString, command);
    QFETCH(QString, result);
    PanelMacrosEditFrame frame;
    frame.resize(304, 700);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.editor()->setPlainText(text);
    QTextCursor cursor = frame.editor()->textCursor();
    if (cursorFrom >= 0) {
        cursor.setPosition(cursorFrom);
        cursor.setPosition(cursorTo, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(cursorTo);
    }
    // textCursor() returns a copy, so the moves above reach the editor only through this call.
    frame.editor()->setTextCursor(cursor);
    const int index = indexOf(command.toLatin1().constData());
    QVERIFY(index >= 0);
    frame.insertTemplate(index);
    QCOMPARE(frame.editor()->toPlainText(), result);
}

void TestMacrosEditFrame::saveAndQuitHandTheTextBack()
{
    BusServiceStub services({"KEYMAPPING_EXIT_MACROS"});
    PanelMacrosEditFrame frame;
    QSignalSpy closed(&frame, &SideFrame::closeFrame);
    frame.setParams({"PanelMacrosEditFrame", "delay 9"});
    const auto buttons = frame.findChildren<QPushButton *>();
    auto button = [&](const char *name) {
        for (QPushButton *b : buttons) {
            if (b->objectName() == QLatin1String(name))
                return b;
        }
        // The cast gives both returns the same type, which the lambda's return type deduction
        // requires.
        return static_cast<QPushButton *>(nullptr);
    };
    button("greenButton")->click();
    QCOMPARE(services.count("KEYMAPPING_EXIT_MACROS"), 1);
    QCOMPARE(services.lastPayload("KEYMAPPING_EXIT_MACROS").toString(), QStringLiteral("delay 9"));
    button("normalButton")->click();
    QCOMPARE(services.count("KEYMAPPING_EXIT_MACROS"), 2);
    // Quitting sends an invalid QVariant, which stays distinct from saving an empty text. Both
    // buttons use the same service and both close the frame.
    QVERIFY(!services.calls().last().payload.isValid());
    QCOMPARE(closed.count(), 2);
}

void TestMacrosEditFrame::cursorReadoutAndRegistration()
{
    // Declared outside the inner scope because the message carries its address and is posted again
    // once the panel is gone.
    QVariant point(QPoint(412, 97));
    {
        PanelMacrosEditFrame frame;
        QCOMPARE(frame.cursorText(), QString());
        MessageCenter::defaultCenter()->postModuleMessage("UPDATE_CURSOR_POS", &point);
        QCOMPARE(frame.cursorText(), QStringLiteral("X:412  Y:97"));
    }
    // A destroyed panel is no longer called.
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_CURSOR_POS", &point);
}

QTEST_MAIN(TestMacrosEditFrame)
#include "tst_macroseditframe.moc"
