#include "util/PrintableText.h"

#include <QString>

QByteArray printableText(const QByteArray &utf8)
{
    // Past a zero byte too: it is dropped like any other control.
    const QString text = QString::fromUtf8(utf8.constData(), utf8.size());
    QString kept;
    kept.reserve(text.size());
    for (const QChar ch : text) {
        const ushort c = ch.unicode();
        if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7f) || c > 0x9f)
            kept += ch;
    }
    return kept.toUtf8();
}
