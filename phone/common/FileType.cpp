/*
 * Sorts a file into a kind by comparing its first bytes, written as hex, with a table of known
 * prefixes. What matches nothing is kind 4.
 */
#include "common/FileType.h"

#include <QFile>
#include <QMap>

namespace {

// Lowercase hex prefixes of the first eight bytes; walked in ascending order.
const QMap<QString, int> &signatures()
{
    // Keys must be lowercase, as toHex() writes them, and at most 16 digits long. Two keys may
    // share a beginning and differ in kind: "52494646e2780700" is 2 and "52494646d07d6007" is 3,
    // so neither can be shortened to its first eight digits.
    static const QMap<QString, int> table{
        {QStringLiteral("504b0304"), 0},         {QStringLiteral("89504e47"), 1},
        {QStringLiteral("47494638"), 1},         {QStringLiteral("49492a00"), 1},
        {QStringLiteral("41433130"), 1},         {QStringLiteral("38425053"), 1},
        {QStringLiteral("ffd8ff"), 1},           {QStringLiteral("424d"), 1},
        {QStringLiteral("52494646e2780700"), 2}, {QStringLiteral("49443303"), 2},
        {QStringLiteral("4d546864"), 2},         {QStringLiteral("2e7261fd"), 2},
        {QStringLiteral("0000001c66747970"), 3}, {QStringLiteral("0000002066747970"), 3},
        {QStringLiteral("000001ba21000100"), 3}, {QStringLiteral("000001ba"), 3},
        {QStringLiteral("000001b3"), 3},         {QStringLiteral("3026b2758e66cf11"), 3},
        {QStringLiteral("52494646d07d6007"), 3}, {QStringLiteral("2e524d46"), 3},
        {QStringLiteral("6d6f6f76"), 3},         {QStringLiteral("464c5601"), 3},
        {QStringLiteral("435753"), 3},
    };
    return table;
}

} // namespace

int fileTypeOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(8);
    // Shorter files are kind 4 even if their few bytes would match a key, such as a three-byte
    // file of ff d8 ff.
    if (head.size() < 8)
        return 4;
    const QString hex = QString::fromLatin1(head.toHex());
    const QMap<QString, int> &table = signatures();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (hex.startsWith(it.key()))
            return it.value();
    }
    return 4;
}
