/*
 * Translates keys between three views: the Qt key of an event, the virtual-key code used to ask
 * whether it is held, and the text shown for it. Mappings are kept by unshifted key, so
 * unshiftedKey() comes first for an event. qtKeyToVirtualKey() depends on the keyboard's state at
 * the moment of the call, so the same Qt key can give different codes at different times.
 */
#include "common/KeyCodes.h"

#include "platform/KeyboardState.h"
#include "platform/ScanCodes.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>

int unshiftedKey(const QKeyEvent *event)
{
    const int key = event->key();
    // Done before the Shift test, so that Enter becomes Return with or without Shift.
    if (key == Qt::Key_Enter)
        return Qt::Key_Return;
    if (!(event->modifiers() & Qt::ShiftModifier))
        return key;
    static const QHash<int, int> unshifted = {
        {Qt::Key_Exclam, Qt::Key_1},         {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
        {Qt::Key_NumberSign, Qt::Key_3},     {Qt::Key_Dollar, Qt::Key_4},
        {Qt::Key_Percent, Qt::Key_5},        {Qt::Key_Ampersand, Qt::Key_7},
        {Qt::Key_ParenLeft, Qt::Key_9},      {Qt::Key_ParenRight, Qt::Key_0},
        {Qt::Key_Asterisk, Qt::Key_8},       {Qt::Key_Plus, Qt::Key_Equal},
        {Qt::Key_Colon, Qt::Key_Semicolon},  {Qt::Key_Less, Qt::Key_Comma},
        {Qt::Key_Greater, Qt::Key_Period},   {Qt::Key_Question, Qt::Key_Slash},
        {Qt::Key_At, Qt::Key_2},             {Qt::Key_AsciiCircum, Qt::Key_6},
        {Qt::Key_Underscore, Qt::Key_Minus}, {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
        {Qt::Key_Bar, Qt::Key_Backslash},    {Qt::Key_BraceRight, Qt::Key_BracketRight},
        {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
    };
    // Keys outside the table come back unchanged: Shift with 1 arrives as Key_Exclam and gives
    // Key_1, while Shift with A stays Key_A.
    return unshifted.value(key, key);
}

namespace {
bool held(int virtualKey)
{
    return KeyboardState::instance()->isVirtualKeyDown(virtualKey);
}

// Chooses between two physical keys that share one Qt key. The second code is returned without
// being checked, so it is also the answer when neither key is held.
int whenHeld(int virtualKey, int otherwise)
{
    return held(virtualKey) ? virtualKey : otherwise;
}
} // namespace

int qtKeyToVirtualKey(int qtKey)
{
    // Qt's digit keys have the same values as the virtual-key codes of the digit row, so qtKey
    // itself can serve as the fallback. Key_5 gives VkNumpad0 + 5 while that keypad key is down,
    // else 53.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return whenHeld(VkNumpad0 + (qtKey - Qt::Key_0), qtKey);
    switch (qtKey) {
    case Qt::Key_Apostrophe: return 222;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return whenHeld(VkOemMinus, 109);
    case Qt::Key_Period: return whenHeld(VkOemPeriod, 110);
    case Qt::Key_Slash: return whenHeld(VkOem2, 111);
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_QuoteLeft: return 192;
    // The left key wins when both are held, and the right one is the answer when neither is.
    case Qt::Key_Shift: return whenHeld(VkLShift, VkRShift);
    case Qt::Key_Control: return whenHeld(VkLControl, VkRControl);
    case Qt::Key_Alt: return whenHeld(VkLMenu, VkRMenu);
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Menu: return 93;
    default: return virtualKeyFromQtKey(qtKey);
    }
}

QString keyDisplayName(int keyId)
{
    switch (keyId) {
    // Zero gives an empty text, and the negative ids below are mouse buttons and wheel directions,
    // which QKeySequence has no names for.
    case 0: return QString();
    case Qt::Key_Space: return QCoreApplication::translate("QObject", "Key_KeyboardSpace");
    case Qt::Key_QuoteLeft: return QStringLiteral("~");
    case Qt::Key_Left: return QStringLiteral("\u2190");
    case Qt::Key_Up: return QStringLiteral("\u2191");
    case Qt::Key_Right: return QStringLiteral("\u2192");
    case Qt::Key_Down: return QStringLiteral("\u2193");
    case Qt::Key_Shift: return QStringLiteral("Shift");
    case Qt::Key_Control: return QStringLiteral("Ctrl");
    case Qt::Key_Alt: return QStringLiteral("Alt");
    case -1: return QCoreApplication::translate("QObject", "Key_WheelOn");
    case -2: return QCoreApplication::translate("QObject", "Key_MouseRight");
    case -3: return QCoreApplication::translate("QObject", "Key_WheelDown");
    case -4: return QCoreApplication::translate("QObject", "Key_MouseMid");
    case -5: return QCoreApplication::translate("QObject", "Key_MouseLeft");
    case -8: return QCoreApplication::translate("QObject", "Key_MouseBack");
    case -16: return QCoreApplication::translate("QObject", "Key_MouseForward");
    default: break;
    }
    // PortableText keeps these names the same in every language, which the table below relies on
    // to find them.
    const QString text = QKeySequence(keyId).toString(QKeySequence::PortableText);
    static const QHash<QString, QString> shorter = {
        {QStringLiteral("Return"), QStringLiteral("Enter")},    {QStringLiteral("Backspace"), QStringLiteral("Back")},
        {QStringLiteral("CapsLock"), QStringLiteral("Caps")},   {QStringLiteral("ScrollLock"), QStringLiteral("Scroll")},
        {QStringLiteral("NumLock"), QStringLiteral("Num")},     {QStringLiteral("PgDown"), QStringLiteral("PgDn")},
    };
    // Only a whole name is shortened: "Backspace" becomes "Back", but a combination such as
    // "Ctrl+Backspace" is not in the table and stays as it is.
    return shorter.value(text, text);
}
