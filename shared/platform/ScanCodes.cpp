/*
 * Translates between keyboard codes with constant tables: evdev codes and Qt keys become set-1
 * scan codes, and scan codes and Qt keys become virtual-key codes. An evdev code reaches its
 * virtual key in two steps, by way of the scan code, whose 0x100 bit must be kept between them.
 * The tables are built on first use and only read afterwards. A lookup that finds nothing gives 0,
 * which no table holds as a value.
 */
#include "platform/ScanCodes.h"

#include <QHash>
#include <Qt>

namespace {
// Lies above the one-byte code, so both parts survive the OR: 0x47 is keypad 7, and 0x47 | 0x100 =
// 0x147 is Home.
constexpr int kExtended = 0x100;

// Keys whose set-1 code differs from their evdev code (evdev 1-83 and 86-88
// are the set-1 codes themselves).
const QHash<int, int> &evdevExceptions()
{
    // Must be asked before the plain ranges: 69 lies within 1-83 and would otherwise come out as
    // 0x45, the code that belongs to Pause here.
    static const QHash<int, int> table = {
        {69, 0x45 | kExtended},  // Num Lock comes with the prefix...
        {119, 0x45},             // ...and Pause without it
        {96, 0x1C | kExtended},  // keypad Enter
        {97, 0x1D | kExtended},  // right Ctrl
        {98, 0x35 | kExtended},  // keypad /
        {99, 0x37 | kExtended},  // Print / SysRq
        {100, 0x38 | kExtended}, // right Alt
        {102, 0x47 | kExtended}, // Home
        {103, 0x48 | kExtended}, // Up
        {104, 0x49 | kExtended}, // Page Up
        {105, 0x4B | kExtended}, // Left
        {106, 0x4D | kExtended}, // Right
        {107, 0x4F | kExtended}, // End
        {108, 0x50 | kExtended}, // Down
        {109, 0x51 | kExtended}, // Page Down
        {110, 0x52 | kExtended}, // Insert
        {111, 0x53 | kExtended}, // Delete
        {113, 0x20 | kExtended}, // Mute
        {114, 0x2E | kExtended}, // Volume Down
        {115, 0x30 | kExtended}, // Volume Up
        {125, 0x5B | kExtended}, // left Meta
        {126, 0x5C | kExtended}, // right Meta
        {127, 0x5D | kExtended}, // Menu
        {183, 0x64}, {184, 0x65}, {185, 0x66}, {186, 0x67}, {187, 0x68}, {188, 0x69}, // F13-F18
        {189, 0x6A}, {190, 0x6B}, {191, 0x6C}, {192, 0x6D}, {193, 0x6E}, {194, 0x76}, // F19-F24
    };
    return table;
}

// Keys sharing a low byte are told apart by the prefix bit: 0x1D gives 162 and 0x11D gives 163,
// 0x4B gives 100 (keypad 4) and 0x14B gives 37 (Left).
const QHash<int, int> &virtualKeys()
{
    static const QHash<int, int> table = [] {
        QHash<int, int> t;
        // Scan codes run on along a letter row, so the place in the string gives the code: E is at
        // 2, so 0x10 + 2 = 0x12 maps to 'E' (69).
        const char row1[] = "QWERTYUIOP";
        for (int i = 0; row1[i]; ++i)
            t.insert(0x10 + i, row1[i]);
        const char row2[] = "ASDFGHJKL";
        for (int i = 0; row2[i]; ++i)
            t.insert(0x1E + i, row2[i]);
        const char row3[] = "ZXCVBNM";
        for (int i = 0; row3[i]; ++i)
            t.insert(0x2C + i, row3[i]);
        // 0x02 to 0x0A are the digits 1 to 9; 0 comes after 9 on the keyboard, so it is added by
        // itself.
        for (int i = 0; i < 9; ++i)
            t.insert(0x02 + i, '1' + i);
        t.insert(0x0B, '0');
        for (int i = 0; i < 10; ++i)
            t.insert(0x3B + i, 112 + i); // F1-F10
        // The run ends at 0x6E (134). F24 has the separate code 0x76 and stands among the pairs,
        // as do F11 and F12.
        for (int i = 0; i < 11; ++i)
            t.insert(0x64 + i, 124 + i); // F13-F23
        const int pairs[][2] = {
            {0x01, 27},  {0x0C, 189}, {0x0D, 187}, {0x0E, 8},   {0x0F, 9},   {0x1A, 219}, {0x1B, 221},
            {0x1C, 13},  {0x1D, 162}, {0x27, 186}, {0x28, 222}, {0x29, 192}, {0x2A, 160}, {0x2B, 220},
            {0x33, 188}, {0x34, 190}, {0x35, 191}, {0x36, 161}, {0x37, 106}, {0x38, 164}, {0x39, 32},
            {0x3A, 20},  {0x45, 19},  {0x46, 145}, {0x47, 103}, {0x48, 104}, {0x49, 105}, {0x4A, 109},
            {0x4B, 100}, {0x4C, 101}, {0x4D, 102}, {0x4E, 107}, {0x4F, 97},  {0x50, 98},  {0x51, 99},
            {0x52, 96},  {0x53, 110}, {0x56, 226}, {0x57, 122}, {0x58, 123}, {0x76, 135},
            {0x11C, 13}, {0x11D, 163}, {0x135, 111}, {0x137, 44}, {0x138, 165}, {0x145, 144},
            {0x147, 36}, {0x148, 38},  {0x149, 33},  {0x14B, 37}, {0x14D, 39},  {0x14F, 35},
            {0x150, 40}, {0x151, 34},  {0x152, 45},  {0x153, 46}, {0x15B, 91},  {0x15C, 92},
            {0x15D, 93}, {0x120, 173}, {0x12E, 174}, {0x130, 175},
        };
        for (const auto &p : pairs)
            t.insert(p[0], p[1]);
        return t;
    }();
    return table;
}
// Qt's letter keys have the values of the upper-case ASCII letters, so the characters of the rows
// serve as keys directly.
const QHash<int, int> &qtKeyScanCodes()
{
    static const QHash<int, int> table = [] {
        QHash<int, int> t;
        const char *const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const int starts[] = {0x10, 0x1E, 0x2C};
        for (int r = 0; r < 3; ++r) {
            for (int i = 0; rows[r][i]; ++i)
                t.insert(rows[r][i], starts[r] + i);
        }
        // Starts at 1 because Qt::Key_0 precedes Qt::Key_1 while its scan code follows that of 9:
        // Key_1 gives 0x02, Key_9 gives 0x0A.
        for (int i = 1; i <= 9; ++i)
            t.insert(Qt::Key_0 + i, 0x01 + i);
        t.insert(Qt::Key_0, 0x0B);
        for (int i = 0; i < 10; ++i)
            t.insert(Qt::Key_F1 + i, 0x3B + i);
        // A Qt key does not tell the sides of a modifier apart, so Control, Shift and Alt get the
        // left key's code. Return is the main key and Enter the keypad's.
        const int pairs[][2] = {
            {Qt::Key_Escape, 0x01},      {Qt::Key_Minus, 0x0C},        {Qt::Key_Equal, 0x0D},
            {Qt::Key_Backspace, 0x0E},   {Qt::Key_Tab, 0x0F},          {Qt::Key_BracketLeft, 0x1A},
            {Qt::Key_BracketRight, 0x1B}, {Qt::Key_Return, 0x1C},      {Qt::Key_Control, 0x1D},
            {Qt::Key_Semicolon, 0x27},   {Qt::Key_Apostrophe, 0x28},   {Qt::Key_QuoteLeft, 0x29},
            {Qt::Key_Shift, 0x2A},       {Qt::Key_Backslash, 0x2B},    {Qt::Key_Comma, 0x33},
            {Qt::Key_Period, 0x34},      {Qt::Key_Slash, 0x35},        {Qt::Key_Alt, 0x38},
            {Qt::Key_Space, 0x39},       {Qt::Key_CapsLock, 0x3A},     {Qt::Key_F11, 0x57},
            {Qt::Key_F12, 0x58},         {Qt::Key_Enter, 0x11C},       {Qt::Key_Home, 0x147},
            {Qt::Key_Up, 0x148},         {Qt::Key_PageUp, 0x149},      {Qt::Key_Left, 0x14B},
            {Qt::Key_Right, 0x14D},      {Qt::Key_End, 0x14F},         {Qt::Key_Down, 0x150},
            {Qt::Key_PageDown, 0x151},   {Qt::Key_Insert, 0x152},      {Qt::Key_Delete, 0x153},
            {Qt::Key_NumLock, 0x145},    {Qt::Key_Menu, 0x15D},
        };
        for (const auto &p : pairs)
            t.insert(p[0], p[1]);
        return t;
    }();
    return table;
}
} // namespace

// F13-F24 are not in this table and give 0, though virtualKeyFromQtKey() knows them.
int set1ScanCodeFromQtKey(int qtKey)
{
    return qtKeyScanCodes().value(qtKey, 0);
}

int set1ScanCodeFromEvdev(int evdevCode)
{
    const auto found = evdevExceptions().constFind(evdevCode);
    if (found != evdevExceptions().constEnd())
        return found.value();
    // 84 and 85 fall between the ranges and give 0. Evdev 30 passes through as 0x1E, the A key.
    if ((evdevCode >= 1 && evdevCode <= 83) || (evdevCode >= 86 && evdevCode <= 88))
        return evdevCode;
    return 0;
}

// The prefix bit must still be set in scanCode; with it cut off, Home (0x147) would be taken for
// keypad 7 (103).
int virtualKeyFromScanCode(int scanCode)
{
    return virtualKeys().value(scanCode, 0);
}

int virtualKeyFromQtKey(int qtKey)
{
    // Qt's letters and the virtual-key letters are both upper-case ASCII, so nothing needs
    // translating.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    // Both numberings run without a gap from F1 to F24: F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Space: return 32;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab, though it is the same key.
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Pause: return 19;
    case Qt::Key_Print: return 42;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    // Modifiers end here too; which side was pressed can be learned only from the scan code.
    default: return 0;
    }
}
