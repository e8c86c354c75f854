/*
 * Turns an entry into the text of a desktop file and reads the owner back out of such text. text()
 * builds the lines, passing the entry's plain values through escapeValue and its command through
 * execValue, which quotes the arguments first and escapes the joined result after. ownerOf undoes
 * that escaping for the one key it looks for. Where files go and how they are written is left to
 * the object instance() returns.
 */
#include "platform/DesktopEntries.h"

#include "platform/LinuxDesktopEntries.h"

namespace {
DesktopEntries *g_desktopEntriesReplacement = nullptr;
const QString ownerKey = QStringLiteral("X-Devod-Owner=");

// Backslashes and line ends as a string value writes them.
QString escapeValue(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

QString unescapeValue(const QString &value)
{
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // The escaped character is consumed with its backslash, so two backslashes followed by n
        // give a backslash and an n, not a line end.
        const QChar next = value.at(++i);
        if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else
            out += next;
    }
    return out;
}

// The argument a$b c becomes "a\$b c" here, and escapeValue later doubles that backslash for the
// file; 50% needs no quotes and becomes 50%%.
QString quoteArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString doubled = argument;
    doubled.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An empty argument needs quotes, or it would vanish between the spaces of the joined line.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes)
        return doubled;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : doubled) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}
} // namespace

DesktopEntries::~DesktopEntries() = default;

DesktopEntries *DesktopEntries::instance()
{
    static LinuxDesktopEntries system;
    return g_desktopEntriesReplacement ? g_desktopEntriesReplacement : &system;
}

void DesktopEntries::setInstance(DesktopEntries *entries)
{
    g_desktopEntriesReplacement = entries;
}

QString DesktopEntries::execValue(const QStringList &command)
{
    QStringList words;
    for (const QString &argument : command)
        words << quoteArgument(argument);
    return escapeValue(words.join(QLatin1Char(' ')));
}

QString DesktopEntries::text(const Entry &entry)
{
    QString out = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    out += QStringLiteral("Name=") + escapeValue(entry.name) + QLatin1Char('\n');
    if (!entry.comment.isEmpty())
        out += QStringLiteral("Comment=") + escapeValue(entry.comment) + QLatin1Char('\n');
    out += QStringLiteral("Exec=") + execValue(entry.command) + QLatin1Char('\n');
    if (!entry.icon.isEmpty())
        out += QStringLiteral("Icon=") + escapeValue(entry.icon) + QLatin1Char('\n');
    out += QStringLiteral("Terminal=false\nCategories=Network;\n");
    out += ownerKey + escapeValue(entry.owner) + QLatin1Char('\n');
    return out;
}

QString DesktopEntries::ownerOf(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // text() escapes line ends inside values, so a name that holds this key after a line end
        // cannot pass for the owner line.
        if (line.startsWith(ownerKey))
            return unescapeValue(line.mid(ownerKey.size()));
    }
    return QString();
}
