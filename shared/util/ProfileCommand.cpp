#include "util/ProfileCommand.h"

#include <QStringList>

namespace ProfileCommand {
namespace {
// The command buffer of a phone line holds 4095 bytes and a zero; the
// sender adds a line feed.
constexpr int kMaxCommandBytes = 4094;
constexpr int kMaxParts = 5;

bool isCodeCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
        || u == '.';
}
} // namespace

Outcome build(bool custom, const QString &code, QByteArray *command)
{
    if (!custom) {
        *command = QByteArrayLiteral("change_profile");
        return Outcome::Ready;
    }
    const QStringList parts = code.split(QStringLiteral("::"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 2)
        return Outcome::Skipped;
    for (const QString &part : parts) {
        if (!isAllowedPart(part))
            return Outcome::Refused;
    }
    return buildEx(QStringList{parts.at(0) + QLatin1Char('-') + parts.at(1)} + parts.mid(0, kMaxParts), command);
}

Outcome buildEx(const QStringList &parts, QByteArray *command)
{
    for (const QString &part : parts) {
        if (!isAllowedPart(part))
            return Outcome::Refused;
    }
    const QByteArray bytes = QStringLiteral("change_profile_ex %1").arg(parts.join(QStringLiteral("::"))).toUtf8();
    if (bytes.size() > kMaxCommandBytes)
        return Outcome::Refused;
    *command = bytes;
    return Outcome::Ready;
}

bool isAllowedPart(const QString &part)
{
    for (const QChar c : part) {
        if (!isCodeCharacter(c))
            return false;
    }
    return true;
}

bool isSendable(const QString &code)
{
    QByteArray command;
    return build(true, code, &command) == Outcome::Ready;
}

} // namespace ProfileCommand
