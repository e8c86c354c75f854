/*
 * Builds the profile command for a phone, either the fixed one or one made from a code of parts
 * joined by "::". isSendable runs the same build and drops the text, so both apply the same rules.
 */
#include "phone_page/ProfileCommand.h"

#include <QStringList>

namespace ProfileCommand {
namespace {
// The command buffer of a phone line holds 4095 bytes and a zero; the
// sender adds a line feed.
constexpr int kMaxCommandBytes = 4094;
constexpr int kMaxParts = 5;

// Letters, digits and three signs, ASCII only, so a space, a line break or a single colon refuses
// the code.
bool isCodeCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
        || u == '.';
}
} // namespace

// The code "a::b" becomes "change_profile_ex a-b::a::b". Fewer than two parts give Skipped, and
// the command is written only on Ready.
Outcome build(bool custom, const QString &code, QByteArray *command)
{
    if (!custom) {
        *command = QByteArrayLiteral("change_profile");
        return Outcome::Ready;
    }
    const QStringList parts = code.split(QStringLiteral("::"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 2)
        return Outcome::Skipped;
    // Parts beyond the fifth are checked too, although they are not sent.
    for (const QString &part : parts) {
        for (const QChar c : part) {
            if (!isCodeCharacter(c))
                return Outcome::Refused;
        }
    }
    QString text = QStringLiteral("change_profile_ex %1").arg(parts.at(0) + QLatin1Char('-') + parts.at(1));
    for (int i = 0; i < parts.size() && i < kMaxParts; ++i)
        text += QStringLiteral("::") + parts.at(i);
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > kMaxCommandBytes)
        return Outcome::Refused;
    *command = bytes;
    return Outcome::Ready;
}

bool isSendable(const QString &code)
{
    QByteArray command;
    return build(true, code, &command) == Outcome::Ready;
}

} // namespace ProfileCommand
