#pragma once

#include <QString>

// One entry of the clipboard history.
struct ClipboardInfo
{
    // The row id as decimal text; empty until inserted.
    QString id;
    // The phone the text came from; not stored, so empty when read back.
    QString vmName;
    QString content;
    // Kept when the history is full or cleared.
    bool lock = false;
};
