/*
 * Tests script names character by character and by size, and joins lists of them into rich text.
 * isCommandName starts from isPlainFileName and narrows it, so a name that passes the strict rule
 * also passes the plain one.
 */
#include "scripts/ScriptNames.h"

namespace ScriptNames {

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    // Bytes count here, not characters: 100 characters of three bytes each make 300 and are
    // refused.
    return name.toUtf8().size() <= kMaxNameBytes;
}

bool isCommandName(const QString &name)
{
    if (!isPlainFileName(name) || name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char('.')))
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.'))
            continue;
        // Letters outside the basic plane come as surrogate pairs.
        uint code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, name.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            // Half a surrogate pair stands for no character.
            return false;
        }
        // Marks belong to the letters of many scripts.
        if (!QChar::isLetter(code) && !QChar::isDigit(code) && !QChar::isMark(code))
            return false;
    }
    return true;
}

bool hasScriptSuffix(const QString &name)
{
    // The size test refuses a bare ".mir", which has no name before the suffix.
    return name.endsWith(QLatin1String(".mir"), Qt::CaseInsensitive) && name.size() > 4;
}

QString messageLines(const QStringList &names)
{
    QStringList lines;
    // Escaping comes before the join, so the line breaks stay the only markup.
    for (const QString &name : names)
        lines << name.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

} // namespace ScriptNames
