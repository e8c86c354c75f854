/*
 * Maps the key names written in macro scripts to numbers through two separate tables: one gives
 * input key ids, the other the codes sent to the phone. Each table is built by its own function
 * and kept in a function static, and after that the lookups just read it. The two sets of names
 * differ, so a name known to one lookup may be unknown to the other: "SPACE" and "UP" have a phone
 * code but no key id.
 */
#include "input/macros/MacroKeyNames.h"

#include "input/BaseTouch.h"

#include <QHash>

namespace {

QHash<QString, int> buildMacroKeyIdTable()
{
    QHash<QString, int> table;
    for (int digit = 0; digit <= 9; ++digit)
        table.insert(QString::number(digit), Qt::Key_0 + digit);
    // Qt numbers the function keys in sequence, so F5 is Qt::Key_F1 + 4; the digit and letter
    // loops rely on the same.
    for (int f = 1; f <= 12; ++f)
        table.insert(QStringLiteral("F%1").arg(f), Qt::Key_F1 + f - 1);
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        table.insert(QString(QLatin1Char(letter)), Qt::Key_A + (letter - 'A'));
    // A name can mean another key here than in the phone table: "CAPS" is Return in this one and
    // code 58 in that one. "BACK" is Backspace here, while the phone table spells that key
    // "BACKSPACE".
    const struct {
        const char *name;
        int id;
    } fixed[] = {
        {"~", Qt::Key_QuoteLeft},
        {"SHIFT", Qt::Key_Shift},
        {"CTRL", Qt::Key_Control},
        {"ALT", Qt::Key_Alt},
        {"ENTER", Qt::Key_Return},
        {"BACK", Qt::Key_Backspace},
        // Kept as the scripts know it: "CAPS" names the Return key.
        {"CAPS", Qt::Key_Return},
        {"ESC", Qt::Key_Escape},
        {"-", Qt::Key_Minus},
        {"=", Qt::Key_Equal},
        {"[", Qt::Key_BracketLeft},
        {"]", Qt::Key_BracketRight},
        {"\\", Qt::Key_Backslash},
        {";", Qt::Key_Semicolon},
        {"'", Qt::Key_Apostrophe},
        {",", Qt::Key_Comma},
        {".", Qt::Key_Period},
        {"/", Qt::Key_Slash},
        {"+", Qt::Key_Plus},
        {"*", Qt::Key_Asterisk},
        {"R-MOUSE", kKeyMouseRight},
        {"M-MOUSE", kKeyMouseMiddle},
        {"B-MOUSE", kKeyMouseBack},
        {"F-MOUSE", kKeyMouseForward},
    };
    for (const auto &entry : fixed)
        table.insert(QLatin1String(entry.name), entry.id);
    // Button numbers start at 1, so JOY_1 is kGamepadKeyBase + 1 and no name here maps to the base
    // itself.
    for (int button = 1; button <= 32; ++button)
        table.insert(QStringLiteral("JOY_%1").arg(button), kGamepadKeyBase + button);
    // The order of this list is the mapping: JOY_A gets the same id as JOY_1, and JOY_RT, the
    // twelfth, the same as JOY_12. A name put in the middle would shift the ids of those after it.
    const char *aliases[] = {"JOY_A", "JOY_B",    "JOY_X",     "JOY_Y", "JOY_LB", "JOY_RB",
                             "JOY_BACK", "JOY_START", "JOY_L", "JOY_R",  "JOY_LT", "JOY_RT"};
    for (int i = 0; i < 12; ++i)
        table.insert(QLatin1String(aliases[i]), kGamepadKeyBase + i + 1);
    // The hat follows the 32 numbered buttons, from JOY_UP at base + 33 to JOY_RIGHT at base + 36.
    const char *hat[] = {"JOY_UP", "JOY_DOWN", "JOY_LEFT", "JOY_RIGHT"};
    for (int i = 0; i < 4; ++i)
        table.insert(QLatin1String(hat[i]), kGamepadKeyBase + 33 + i);
    return table;
}

QHash<QString, int> buildPhoneKeyCodeTable()
{
    // Several names may share a code, as "INS" and "INSERT" do with 110. No entry may use 0, which
    // phoneKeyCodeForName returns for an unknown name.
    const struct {
        const char *name;
        int code;
    } entries[] = {
        {"ESC", 1},        {"1", 2},          {"2", 3},          {"3", 4},           {"4", 5},
        {"5", 6},          {"6", 7},          {"7", 8},          {"8", 9},           {"9", 10},
        {"0", 11},         {"-", 12},         {"=", 13},         {"BACKSPACE", 14},  {"TAB", 15},
        {"Q", 16},         {"W", 17},         {"E", 18},         {"R", 19},          {"T", 20},
        {"Y", 21},         {"U", 22},         {"I", 23},         {"O", 24},          {"P", 25},
        {"[", 26},         {"]", 27},         {"ENTER", 28},     {"RETURN", 28},     {"CTRL", 29},
        {"A", 30},         {"S", 31},         {"D", 32},         {"F", 33},          {"G", 34},
        {"H", 35},         {"J", 36},         {"K", 37},         {"L", 38},          {";", 39},
        {"'", 40},         {"`", 41},         {"~", 41},         {"SHIFT", 42},      {"\\", 43},
        {"Z", 44},         {"X", 45},         {"C", 46},         {"V", 47},          {"B", 48},
        {"N", 49},         {"M", 50},         {",", 51},         {".", 52},          {"/", 53},
        {"RSHIFT", 54},    {"*", 55},         {"ALT", 56},       {"SPACE", 57},      {"CAPSLOCK", 58},
        {"CAPS", 58},      {"F1", 59},        {"F2", 60},        {"F3", 61},         {"F4", 62},
        {"F5", 63},        {"F6", 64},        {"F7", 65},        {"F8", 66},         {"F9", 67},
        {"F10", 68},       {"PAUSE", 69},     {"NUMLOCK", 69},   {"SCROLLLOCK", 70}, {"+", 78},
        {"F11", 87},       {"F12", 88},       {"RALT", 100},     {"UP", 103},        {"PAGEUP", 104},
        {"LEFT", 105},     {"RIGHT", 106},    {"END", 107},      {"DOWN", 108},      {"PAGEDN", 109},
        {"PAGEDOWN", 109}, {"INS", 110},      {"INSERT", 110},   {"DEL", 111},       {"DELETE", 111},
        {"RCTRL", 285},
    };
    QHash<QString, int> table;
    for (const auto &entry : entries)
        table.insert(QLatin1String(entry.name), entry.code);
    return table;
}

const QHash<QString, int> &macroKeyIdTable()
{
    static const QHash<QString, int> table = buildMacroKeyIdTable();
    return table;
}

const QHash<QString, int> &phoneKeyCodeTable()
{
    static const QHash<QString, int> table = buildPhoneKeyCodeTable();
    return table;
}

} // namespace

int keyIdForName(const QString &name)
{
    return macroKeyIdTable().value(name, kMacroUnknownKey);
}

int phoneKeyCodeForName(const QString &name)
{
    return phoneKeyCodeTable().value(name, 0);
}

int keyNameCount()
{
    // Inserting a name twice replaces the first entry, so this counts distinct names.
    return macroKeyIdTable().size();
}

int phoneKeyNameCount()
{
    return phoneKeyCodeTable().size();
}
