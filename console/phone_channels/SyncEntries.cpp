/*
 * Builds and checks the byte strings and command lines that carry the leader's actions to follower
 * phones, working on the arguments alone. An input or clipboard entry is a type prefix, the text
 * as UTF-8 and the end marker. The text is not escaped, so a caller has to pass the finished entry
 * through isWellFramed before it queues it.
 */
#include "phone_channels/SyncEntries.h"

#include "phone_channels/CommandSending.h"

#include <QStringList>

namespace SyncEntries {

const QByteArray kInputEnd("## INPUT END ##");

namespace {
const QString kClipboardSeparator = QStringLiteral("#$$#");
// A command line, its line feed and a terminating zero fit 4096 bytes;
// sendGuestCommand refuses longer ones.
constexpr int kSyncMaxCommandBytes = 4096 - 2;
constexpr int kVolumeUp = 115;
constexpr int kVolumeDown = 114;

// Removes one line feed at most: "a\n\n" becomes "a\n".
QString withoutOneLineFeed(const QString &text)
{
    return text.endsWith(QLatin1Char('\n')) ? text.chopped(1) : text;
}

QString keyLine(const char *kind, int key, int value)
{
    return QString::asprintf("%s:%d:%d\n", kind, key, value);
}
} // namespace

QByteArray inputEntry(const QString &command)
{
    // "x" and "x\n" both give "--VINPUT--x\n## INPUT END ##".
    return QByteArray("--VINPUT--") + withoutOneLineFeed(command).toUtf8() + '\n' + kInputEnd;
}

QByteArray clipboardEntry(const QString &text)
{
    return QByteArray("--CLIPBOARD--") + text.toUtf8() + kInputEnd;
}

bool isWellFramed(const QByteArray &entry)
{
    // The first marker found must be the one at the end. The endsWith test is needed as well: in a
    // 14-byte entry without the 15-byte marker, indexOf gives -1 and the right side is 14 - 15 =
    // -1, which would pass.
    return entry.endsWith(kInputEnd) && entry.indexOf(kInputEnd) == entry.size() - kInputEnd.size();
}

QList<QByteArray> pasteKeyEntries()
{
    constexpr int leftCtrl = 29;
    constexpr int keyV = 47;
    // The key line keeps its own line feed, so each entry holds two.
    QList<QByteArray> entries;
    for (const QString &line : {keyLine("KBDPR", leftCtrl, 1), keyLine("KBDPR", keyV, 1), keyLine("KBDRL", keyV, 0),
                                keyLine("KBDRL", leftCtrl, 0)})
        entries << QByteArray("--VINPUT--") + line.toUtf8() + '\n' + kInputEnd;
    return entries;
}

bool splitClipboardSingle(const QString &command, QString *uuid, QString *text)
{
    // "id1#$$#a#$$#b" splits into "id1" and "a#$$#b". On false both outputs keep their old values.
    const int at = command.indexOf(kClipboardSeparator);
    if (at < 0)
        return false;
    *uuid = command.left(at);
    *text = withoutOneLineFeed(command.mid(at + kClipboardSeparator.size()));
    return true;
}

QString clipboardServiceCommand(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // Base64 holds no quote, space or line feed, so the text cannot end the quoted argument early.
    // It turns 3 bytes into 4 characters, so the limit is reached by a correspondingly shorter
    // text.
    const QByteArray base64 = text.toUtf8().toBase64();
    const QString command = QStringLiteral("am startservice -a com.android.launcher3_clip_base64 --es clip \"%1\"")
                                .arg(QString::fromLatin1(base64));
    return command.size() > kSyncMaxCommandBytes ? QString() : command;
}

QString volumeKeyCommand(const QString &command)
{
    int key = 0;
    if (command == QLatin1String("up"))
        key = kVolumeUp;
    else if (command == QLatin1String("down"))
        key = kVolumeDown;
    else
        return QString();
    return QString::fromLatin1(guestKeyEventLine(0, key));
}

QString withLineFeed(const QString &command)
{
    return command.endsWith(QLatin1Char('\n')) ? command : command + QLatin1Char('\n');
}

bool isLeaderQuery(const QString &command)
{
    static const QStringList words{QStringLiteral("query_running_script"), QStringLiteral("set_scale"),
                                   QStringLiteral("getprop")};
    // Matches the word anywhere in the line, so "getprop x" and "echo getprop" both count.
    for (const QString &word : words) {
        if (command.contains(word, Qt::CaseSensitive))
            return true;
    }
    return false;
}

} // namespace SyncEntries
