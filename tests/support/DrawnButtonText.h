#pragma once

#include <QString>

// What a button, check box, radio button or menu entry draws for its text:
// "&&" is one "&", any other "&" only underlines the character after it.
inline QString drawnButtonText(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}
