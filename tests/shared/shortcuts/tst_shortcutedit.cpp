/*
 * Feeds key events to a ShortCutEdit and checks both the text it shows and the sequence that lands
 * in the shared ShortCutsManager table. init() puts a new table into ShortCutsManager::_instance
 * and cleanup() deletes it, so nothing stored by one test reaches the next. A test ties the field
 * to a program slot with setIndex() or to a script with setKey(), then sends keys through
 * sendKey(), or through press() where an error box may open. An empty list from press() means that
 * no box was found.
 */
#include "shortcuts/ShortCutEdit.h"
#include "shortcuts/ShortCutsManager.h"
#include "widgets/RodeMsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestShortCutEdit : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init() and cleanup() around each test function and again for each data row, so
    // every row of displayNames() and requiredModifier() starts with an unused table.
    void init();
    void cleanup();
    void modifiersAloneShowAndClearOnRelease();
    void modifiersInFixedOrder();
    void displayNames_data();
    void displayNames();
    void complementTextReplacements();
    void requiredModifier_data();
    void requiredModifier();
    void samePressAgainSkipsConflictTest();
    void conflictRestoresPreviousTextWithErrorBox();
    void scriptFieldConflicts();
    void fieldWithoutTargetOnlyShows();
    void fieldSetup();

private:
    // Presses a key; an error box that opens is closed through its button and
    // its texts are returned (empty when no box opened).
    QStringList press(ShortCutEdit &edit, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Reads the static pointer at each call, because init() replaces the table between tests; a
    // pointer kept from an earlier test would dangle.
    ShortCutsManager *table() { return ShortCutsManager::_instance; }
};

namespace {
// Straight to the field's handlers: QTest would add presses of the modifier
// keys first, and the application's shortcut handling may take modifier presses.
// `modifiers` are those held once the event is seen; as the window system
// does, the event is made without the flag of a modifier key being pressed
// (QKeyEvent::modifiers() adds it back).
void sendKey(ShortCutEdit &edit, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The flag is flipped, not cleared, so that releases work too. Pressing Ctrl passes
    // ControlModifier and makes an event without the flag; releasing it passes NoModifier and
    // makes an event with the flag. In both cases QKeyEvent::modifiers() flips it back to the
    // value the caller gave.
    if (key == Qt::Key_Control)
        modifiers ^= Qt::ControlModifier;
    else if (key == Qt::Key_Shift)
        modifiers ^= Qt::ShiftModifier;
    else if (key == Qt::Key_Alt)
        modifiers ^= Qt::AltModifier;
    QKeyEvent event(type, key, modifiers);
    if (type == QEvent::KeyPress)
        edit.keyPressEvent(&event);
    else
        edit.keyReleaseEvent(&event);
}
} // namespace

QStringList TestShortCutEdit::press(ShortCutEdit &edit, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QStringList texts;
    bool armed = true;
    // Queued before the key is sent, because a modal box keeps sendKey() from returning until it
    // is closed. The timer then fires in the box's own event loop and closes it from there.
    QTimer::singleShot(0, &edit, [&] {
        if (!armed)
            return;
        auto *box = qobject_cast<RodeMsgBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QVERIFY(box->parent() == &edit);
        // The texts are read before the click, since the click ends the box and its labels may go
        // with it.
        for (QLabel *label : box->findChildren<QLabel *>())
            texts << label->text();
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            // The button is recognised by the untranslated text "Btn_OK"; with any other text the
            // box would stay open.
            if (button->text() == "Btn_OK")
                button->click();
        }
    });
    sendKey(edit, QEvent::KeyPress, key, modifiers);
    // When no box opened, the timer is still waiting. It has to fire here, while texts and armed,
    // which the lambda holds by reference, still exist.
    QCoreApplication::processEvents();
    armed = false;
    return texts;
}

void TestShortCutEdit::init()
{
    // Deleting a null pointer does nothing, so this also works before the first test and after
    // cleanup().
    delete ShortCutsManager::_instance;
    ShortCutsManager::_instance = new ShortCutsManager;
}

void TestShortCutEdit::cleanup()
{
    delete ShortCutsManager::_instance;
    // Without the reset, the delete in the next init() would free the same table twice.
    ShortCutsManager::_instance = nullptr;
}

void TestShortCutEdit::modifiersAloneShowAndClearOnRelease()
{
    ShortCutEdit edit(nullptr, "Alt + X");
    edit.setIndex(ShortCutsManager::BossKey);
    // A modifier alone is shown as an unfinished sequence with a trailing " + ". Letting it go
    // empties the field instead of bringing back "Alt + X", and nothing is stored.
    sendKey(edit, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString("Ctrl + "));
    sendKey(edit, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QCOMPARE(edit.text(), QString());
    QVERIFY(table()->getShortCutSequence(ShortCutsManager::BossKey).isEmpty());

    // A release while a sequence shows leaves it.
    press(edit, Qt::Key_F9, Qt::ControlModifier);
    sendKey(edit, QEvent::KeyRelease, Qt::Key_F9, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString("Ctrl + F9"));
}

void TestShortCutEdit::modifiersInFixedOrder()
{
    ShortCutEdit edit(nullptr, QString());
    edit.setIndex(ShortCutsManager::ToggleScreenKeymap);
    // Alt goes down before Shift, yet the text reads "Shift + Alt + ". The order Ctrl, Shift, Alt
    // is set by the field, so one combination has one spelling however it was pressed.
    sendKey(edit, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    sendKey(edit, QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(edit.text(), QString("Shift + Alt + "));
    QVERIFY(press(edit, Qt::Key_F5, Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier).isEmpty());
    QCOMPARE(edit.text(), QString("Ctrl + Shift + Alt + F5"));
    QCOMPARE(table()->getShortCutSequence(ShortCutsManager::ToggleScreenKeymap), QString("Ctrl + Shift + Alt + F5"));
    QCOMPARE(edit.selectedText(), edit.text());
}

void TestShortCutEdit::displayNames_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shown");
    // The two Enter keys stay distinct: the keypad one becomes "Enter2" and the main one "Enter".
    // The keypad flag itself leaves no trace in the text.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "Enter2";
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << "Enter";
    QTest::newRow("caps lock") << int(Qt::Key_CapsLock) << 0 << "Cap";
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << "PgDn";
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << "PgUp";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "Back";
    // Unlike Ctrl, Shift and Alt, this key counts as a finished sequence: no trailing " + ", and
    // it is stored at once.
    QTest::newRow("windows key") << int(Qt::Key_Meta) << 0 << "Meta";
    QTest::newRow("ctrl return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "Ctrl + Enter";
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "Esc";
}

void TestShortCutEdit::displayNames()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shown);
    ShortCutEdit edit(nullptr, QString());
    edit.setIndex(ShortCutsManager::ScreenCapture);
    QVERIFY(press(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers)).isEmpty());
    QCOMPARE(edit.text(), shown);
    // The table receives the displayed spelling, not Qt's own, so stored text and shown text can
    // be compared directly.
    QCOMPARE(table()->getShortCutSequence(ShortCutsManager::ScreenCapture), shown);
}

void TestShortCutEdit::complementTextReplacements()
{
    // "Return" becomes "Enter" while "Enter" becomes "Enter2" below. Replacements made one after
    // the other must therefore treat "Enter" first, or "Return" would end up as "Enter2".
    QCOMPARE(ShortCutEdit::complementText("Ctrl+Shift+Alt+Return"), QString("Ctrl + Shift + Alt + Enter"));
    QCOMPARE(ShortCutEdit::complementText("Alt+Enter"), QString("Alt + Enter2"));
    QCOMPARE(ShortCutEdit::complementText("CapsLock"), QString("Cap"));
    QCOMPARE(ShortCutEdit::complementText("Ctrl+PgDown"), QString("Ctrl + PgDn"));
    QCOMPARE(ShortCutEdit::complementText("Backspace"), QString("Back"));
    // Matching is case-sensitive: lower-case input comes back as it was, without even the spaces
    // around the plus.
    QCOMPARE(ShortCutEdit::complementText("ctrl+x"), QString("ctrl+x"));
}

void TestShortCutEdit::requiredModifier_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("stored");
    // Modifiers are added only to a bare key: Q gets Alt, Space gets Ctrl and Alt. The last two
    // rows show that one held modifier, even Shift alone, is enough to leave the sequence as
    // pressed.
    QTest::newRow("bare key gets alt") << int(Qt::Key_Q) << 0 << "Alt + Q";
    QTest::newRow("bare space gets ctrl alt") << int(Qt::Key_Space) << 0 << "Ctrl + Alt + Space";
    QTest::newRow("ctrl kept without alt") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "Ctrl + Q";
    QTest::newRow("shift space kept") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << "Shift + Space";
}

void TestShortCutEdit::requiredModifier()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, stored);
    ShortCutEdit edit(nullptr, "Alt + X");
    edit.m_requireModifier = true;
    edit.setIndex(ShortCutsManager::BossKey);
    QVERIFY(press(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers)).isEmpty());
    QCOMPARE(edit.text(), stored);
    QCOMPARE(table()->getShortCutSequence(ShortCutsManager::BossKey), stored);
}

void TestShortCutEdit::samePressAgainSkipsConflictTest()
{
    // F11 is the key-mapping default, yet a field already showing it stores
    // it again without a conflict test.
    ShortCutEdit edit(nullptr, "F11");
    edit.setIndex(ShortCutsManager::BossKey);
    // In scriptFieldConflicts() the same key is refused, because that field shows another text
    // when F11 is pressed.
    QVERIFY(press(edit, Qt::Key_F11).isEmpty());
    QCOMPARE(table()->getShortCutSequence(ShortCutsManager::BossKey), QString("F11"));
}

void TestShortCutEdit::conflictRestoresPreviousTextWithErrorBox()
{
    ShortCutEdit edit(nullptr, "Alt + X");
    // This is the text the field falls back to when a sequence is refused.
    edit.setPreviousText("Alt + X");
    edit.setIndex(ShortCutsManager::BossKey);
    // "Ctrl + F2" is the default of another program slot, so it conflicts although no one has
    // stored it.
    const QStringList box = press(edit, Qt::Key_F2, Qt::ControlModifier);
    QVERIFY2(box.contains("   Tips_ShortcutConflict   "), qPrintable(box.join('|')));
    QCOMPARE(edit.text(), QString("Alt + X"));
    QCOMPARE(edit.selectedText(), QString("Alt + X"));
    QVERIFY(table()->getShortCutSequence(ShortCutsManager::BossKey).isEmpty());

    // A free sequence is then taken; a refused one shows the last accepted.
    QVERIFY(press(edit, Qt::Key_Z, Qt::ControlModifier).isEmpty());
    // "Ctrl + Left" is a default as well. The fallback is now "Ctrl + Z" and no longer "Alt + X",
    // so accepting a sequence also moves the previous text on.
    QVERIFY(!press(edit, Qt::Key_Left, Qt::ControlModifier).isEmpty());
    QCOMPARE(edit.text(), QString("Ctrl + Z"));
    QCOMPARE(table()->getShortCutSequence(ShortCutsManager::BossKey), QString("Ctrl + Z"));
}

void TestShortCutEdit::scriptFieldConflicts()
{
    table()->updateConfig(QString("idle"), QString("Ctrl + 1"));
    table()->updateConfig(QString("farm"), QString("Ctrl + 2"));
    ShortCutEdit edit(nullptr, "Ctrl + 2");
    edit.setKey("farm");
    edit.setPreviousText("Ctrl + 2");
    // A script field is checked against both kinds of record: "Ctrl + 1" belongs to the script
    // "idle", and F11 below is a program default. Both refusals leave the stored "Ctrl + 2" alone.
    QVERIFY(!press(edit, Qt::Key_1, Qt::ControlModifier).isEmpty());
    QVERIFY(!press(edit, Qt::Key_F11).isEmpty());
    QCOMPARE(table()->getShortCutSequence(QString("farm")), QString("Ctrl + 2"));
    QVERIFY(press(edit, Qt::Key_3, Qt::ControlModifier).isEmpty());
    QCOMPARE(table()->getShortCutSequence(QString("farm")), QString("Ctrl + 3"));
}

void TestShortCutEdit::fieldWithoutTargetOnlyShows()
{
    ShortCutEdit edit(nullptr, QString());
    // With neither setIndex() nor setKey() called, even a default such as "Ctrl + F2" is shown
    // without a conflict test, and nothing is stored.
    QVERIFY(press(edit, Qt::Key_F2, Qt::ControlModifier).isEmpty());
    QCOMPARE(edit.text(), QString("Ctrl + F2"));
    QVERIFY(table()->getShortCutSequence(ShortCutsManager::ScriptStop).isEmpty());
}

void TestShortCutEdit::fieldSetup()
{
    ShortCutEdit edit(nullptr, "F11");
    QVERIFY(edit.isReadOnly());
    QCOMPARE(edit.contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(edit.styleSheet(), QString("padding-left: 5px;\n height: 30px"));
    // Index -1 and an empty key mean that the field has no target. Index 0 is a real slot, as the
    // next check shows, so it must not be taken for "none".
    QCOMPARE(edit.getIndex(), -1);
    QCOMPARE(edit.getKey(), QString());
    edit.setIndex(0);
    QCOMPARE(edit.getIndex(), 0);
    // A click selects the whole text, although the field is read-only.
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(edit.selectedText(), QString("F11"));
}

// The widgets need a full QApplication, so the variant without a GUI will not do here.
QTEST_MAIN(TestShortCutEdit)
#include "tst_shortcutedit.moc"
