/*
 * Turns imported text into two lists of trimmed lines, usable and rejected. splitLines cuts the
 * text, and classify trims each line and asks isUsable where it belongs.
 */
#include "batch_dialogs/ProfileCodes.h"

#include "util/ProfileCommand.h"

namespace ProfileCodes {
namespace {
const QString kFieldSeparator = QStringLiteral("::");
constexpr int kMinFields = 2;
constexpr int kMaxPlainFields = 4;
constexpr int kKeyedFields = 5;
constexpr int kKeyLength = 16;
} // namespace

QStringList splitLines(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return unified.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool isUsable(const QString &trimmedLine)
{
    if (trimmedLine.isEmpty())
        return false;
    // Empty fields count: "a::::b" has three fields and passes the shape test. The line must be
    // trimmed before, or a trailing blank would count towards the 16 characters of the fifth
    // field.
    const QStringList fields = trimmedLine.split(kFieldSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    const bool shaped = (fields.size() >= kMinFields && fields.size() <= kMaxPlainFields)
        || (fields.size() == kKeyedFields && fields.at(kKeyedFields - 1).size() == kKeyLength);
    return shaped && ProfileCommand::isSendable(trimmedLine);
}

Classified classify(const QStringList &lines)
{
    Classified out;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        (isUsable(trimmed) ? out.valid : out.invalid).append(trimmed);
    }
    return out;
}

} // namespace ProfileCodes
