#include "common/KeyCodes.h"

#include <QHash>
#include <QKeyEvent>

int unshiftedKey(const QKeyEvent *event)
{
    const int key = event->key();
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
    return unshifted.value(key, key);
}
