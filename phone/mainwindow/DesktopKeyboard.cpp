// The desktop keyboard over the phone window: held keys and modifiers, the
// Ctrl shortcuts the phone takes, text for its input method and key lines.
#include "mainwindow/DesktopKeyboard.h"

#include "input/DevInput.h"
#include "input/KeyStateProvider.h"
#include "mainwindow/InputLines.h"
#include "mainwindow/InputSender.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PhoneInputMethod.h"
#include "platform/KeyboardState.h"
#include "platform/ScanCodes.h"
#include "util/UiHelpers.h"

#include <QKeyEvent>

#include <algorithm>

namespace {
// Qt sets this bit in the codes of keys without a character: Key_Escape is 0x01000000, while Key_A
// is 0x41 and has it clear.
constexpr int kCharacterKeyBit = 0x01000000;
constexpr int kRepeatRecheckMs = 100;
} // namespace

DesktopKeyboard::DesktopKeyboard(MainWindow *window, PhoneInputMethod *inputMethod)
    : m_window(window)
    , m_inputMethod(inputMethod)
    , m_repeats(&PhysicalKeys::held)
{
    m_repeatRecheck.setInterval(kRepeatRecheckMs);
    // The timer is its own context object because DesktopKeyboard is no QObject; the connection
    // ends with the timer. Releases handed back here take the same way through releaseKey() as
    // fresh ones.
    QObject::connect(&m_repeatRecheck, &QTimer::timeout, &m_repeatRecheck, [this] {
        for (QKeyEvent &release : m_repeats.recheck())
            releaseKey(&release);
        if (!m_repeats.holdsRelease())
            m_repeatRecheck.stop();
    });
}

void DesktopKeyboard::windowActivated()
{
    m_heldKeyCount = 0;
    // Keys let go while another window had the keyboard never reached this
    // one: a modifier not held any more is forgotten.
    KeyboardState *keyboard = KeyboardState::instance();
    // Each entry refers to the member itself, so clearing held in the loop clears the window's
    // flag.
    struct Flag
    {
        bool &held;
        int virtualKey;
    } flags[] = {{m_rightAltHeld, VkRMenu},      {m_leftAltHeld, VkLMenu},   {m_rightCtrlHeld, VkRControl},
                 {m_leftCtrlHeld, VkLControl},   {m_rightShiftHeld, VkRShift}, {m_leftShiftHeld, VkLShift}};
    for (Flag &flag : flags) {
        if (flag.held && !keyboard->isVirtualKeyDown(flag.virtualKey))
            flag.held = false;
    }
    if (!m_tabReleaseDone)
        m_tabReleaseDone = true;
}

void DesktopKeyboard::releaseAllKeys()
{
    m_keysDownOnPhone.clear();
    KeyboardState *keyboard = KeyboardState::instance();
    const bool numLock = keyboard->isNumLockOn();
    // Asks about every virtual key instead of using m_keysDownOnPhone, so keys that were never
    // sent as key lines get a release too. One key may stand for several phone codes; a 0 among
    // them is skipped.
    for (int code = 0; code <= 255; ++code) {
        if (!keyboard->isVirtualKeyDown(code))
            continue;
        for (int linux : InputLines::releaseCodesForScanCode(keyboard->scanCodeOfVirtualKey(code), numLock)) {
            if (linux != 0)
                sendVInput(InputLines::keyRelease(linux, 0), true);
        }
    }
}

void DesktopKeyboard::liftKeys()
{
    // Kept releases are dropped and the timer stopped first, so that none of them follows later
    // for a key lifted here.
    m_repeats.forget();
    m_repeatRecheck.stop();
    m_heldKeyCount = 0;
    // Works on a copy because releaseOnPhone() removes each code from the set. Sorting gives the
    // releases a fixed order, which a QSet does not have.
    QList<int> codes = m_keysDownOnPhone.values();
    std::sort(codes.begin(), codes.end());
    for (int code : qAsConst(codes))
        releaseOnPhone(code);
}

int DesktopKeyboard::linuxKeyCode(const QKeyEvent *event) const
{
    return InputLines::linuxKeyCode(event->key(), KeyboardState::instance()->scanCode(event));
}

// Takes both the press and the release of Ctrl+V, so V never goes on as a key, even when the
// clipboard is empty. The text is sent on the press only.
bool DesktopKeyboard::handlePasteShortcut(QKeyEvent *event)
{
    if (!m_window->isVisible() || !(event->modifiers() & Qt::ControlModifier) || event->key() != Qt::Key_V)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const QByteArray text = getClipboardText().toUtf8();
        if (!text.isEmpty()) {
            m_inputMethod->sendText(text.constData(), true);
            m_inputMethod->setClipboard();
        }
    }
    return true;
}

bool DesktopKeyboard::handleCtrlKeys(QKeyEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    // Ctrl alone is held back and goes to the phone only together with A, C or X. Its release is
    // not taken here: it reaches the end of releaseKey(), which sends it only if that code was
    // pressed on the phone.
    if (press && event->key() == Qt::Key_Control)
        return true;
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    const int key = event->key();
    if (key != Qt::Key_A && key != Qt::Key_C && key != Qt::Key_X)
        return false;
    if (event->isAutoRepeat())
        return true;
    const int scan = KeyboardState::instance()->scanCode(event);
    if (press) {
        pressOnPhone(InputLines::KeyLeftCtrl);
        pressOnPhone(scan);
    } else {
        // Only the letter goes up. Ctrl stays down on the phone until its own release or
        // liftKeys().
        releaseOnPhone(scan);
    }
    return true;
}

void DesktopKeyboard::pressOnPhone(int code)
{
    // The record is what later allows releaseKey() and liftKeys() to send the matching release.
    m_keysDownOnPhone.insert(code);
    sendVInput(InputLines::keyPress(code, 1), true);
}

void DesktopKeyboard::releaseOnPhone(int code)
{
    m_keysDownOnPhone.remove(code);
    sendVInput(InputLines::keyRelease(code, 0), true);
}

void DesktopKeyboard::updateModifierFlags(const QKeyEvent *event)
{
    const bool down = event->type() == QEvent::KeyPress;
    // Qt reports one key code for both sides, so the scan code decides: Shift with 42 sets the
    // left flag, Shift with any other code the right one.
    const int scan = KeyboardState::instance()->scanCode(event);
    switch (event->key()) {
    case Qt::Key_Alt:
        (scan == 56 ? m_leftAltHeld : m_rightAltHeld) = down;
        break;
    case Qt::Key_Control:
        (scan == 29 ? m_leftCtrlHeld : m_rightCtrlHeld) = down;
        break;
    case Qt::Key_Shift:
        (scan == 42 ? m_leftShiftHeld : m_rightShiftHeld) = down;
        break;
    default:
        break;
    }
}

void DesktopKeyboard::keyEvent(const QKeyEvent *event)
{
    for (QKeyEvent &key : m_repeats.take(*event)) {
        if (key.type() == QEvent::KeyPress)
            pressKey(&key);
        else
            releaseKey(&key);
    }
    // Starting a running timer begins its interval anew, so the recheck comes 100 ms after the
    // latest key event.
    if (m_repeats.holdsRelease())
        m_repeatRecheck.start();
    else
        m_repeatRecheck.stop();
}

void DesktopKeyboard::pressKey(QKeyEvent *event)
{
    // Both key states are updated before the input check, so they stay current while the window
    // takes no input.
    KeyboardState::instance()->keyEvent(event);
    WindowKeyState::instance()->keyEvent(event);
    if (!m_window->inputEnabled())
        return;
    // A held key repeats its press; only the first one counts.
    if (!event->isAutoRepeat())
        ++m_heldKeyCount;
    if (handlePasteShortcut(event))
        return;
    updateModifierFlags(event);
    // The key mapping comes before the Ctrl shortcuts and text. An Enter it takes still gets a
    // release line, sent directly because no press was recorded.
    if (DevInput::dispatchKeyPress(event)) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            sendVInput(InputLines::keyRelease(linuxKeyCode(event), 0), true);
        return;
    }
    if (handleCtrlKeys(event))
        return;
    // With the phone's input method showing, a character key becomes text and no key line. Its
    // code is not recorded, so its release sends nothing either.
    if (!(event->key() & kCharacterKeyBit) && m_inputMethod->phoneInputShown()) {
        const QByteArray text = event->text().toUtf8();
        if (!text.isEmpty())
            m_inputMethod->sendText(text.constData(), true);
        return;
    }
    pressOnPhone(linuxKeyCode(event));
}

void DesktopKeyboard::releaseKey(QKeyEvent *event)
{
    KeyboardState::instance()->keyEvent(event);
    WindowKeyState::instance()->keyEvent(event);
    if (!m_window->inputEnabled())
        return;
    // The desktop reports a held key's repeats as release and press pairs; the
    // phone repeats by itself and must see one release only.
    if (event->isAutoRepeat())
        return;
    // The count may already be 0 here: windowActivated() and liftKeys() reset it while keys are
    // still down.
    if (m_heldKeyCount > 0)
        --m_heldKeyCount;
    if (handlePasteShortcut(event))
        return;
    updateModifierFlags(event);
    if (DevInput::dispatchKeyRelease(event) || handleCtrlKeys(event))
        return;
    const int code = linuxKeyCode(event);
    // After liftKeys() the set is empty, so a release that arrives late is not sent twice.
    if (m_keysDownOnPhone.contains(code))
        releaseOnPhone(code);
}
