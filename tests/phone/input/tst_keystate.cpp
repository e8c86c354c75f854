/*
 * Feeds hand-made key and mouse events to the shared WindowKeyState, which is also the current
 * KeyStateProvider, and asks after each step which keys count as held.
 */
#include "input/BaseTouch.h"
#include "input/KeyStateProvider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest>

class TestKeyState : public QObject
{
    Q_OBJECT

private slots:
    void windowEventsDecideWhatIsHeld();
};

void TestKeyState::windowEventsDecideWhatIsHeld()
{
    WindowKeyState *state = WindowKeyState::instance();
    QCOMPARE(KeyStateProvider::current(), static_cast<KeyStateProvider *>(state));

    // Shift+1 arrives as the exclamation mark but must be stored under the digit, or the later
    // plain release would not match it.
    QKeyEvent bang(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier);
    state->keyEvent(&bang);
    QVERIFY(state->isKeyHeld(Qt::Key_1));
    // The final true marks an auto-repeat release, which leaves the key held.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QString(), true);
    state->keyEvent(&repeatUp);
    QVERIFY(state->isKeyHeld(Qt::Key_1));
    // Shift was let go first: the release names the plain key.
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier);
    state->keyEvent(&up);
    QVERIFY(!state->isKeyHeld(Qt::Key_1));

    QMouseEvent right(QEvent::MouseButtonPress, QPointF(1, 1), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    state->mouseEvent(&right);
    QVERIFY(state->isKeyHeld(kKeyMouseRight));
    // Wheel steps have no release, so they are not kept as held.
    state->setKeyHeld(kKeyWheelUp, true);
    QVERIFY(!state->isKeyHeld(kKeyWheelUp));
    state->clear();
    QVERIFY(!state->isKeyHeld(kKeyMouseRight));
}

QTEST_GUILESS_MAIN(TestKeyState)
#include "tst_keystate.moc"
