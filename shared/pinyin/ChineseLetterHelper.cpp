/*
 * Turns Chinese characters into initials or pinyin by way of their GB2312 bytes. The first-letter
 * functions pack the bytes into one code and look it up in kLetterRanges. The syllable functions
 * turn them into a number made of row and cell and search the tables of PinyinTable.inc with it.
 * No state is kept between calls.
 */
#include "pinyin/ChineseLetterHelper.h"

#include <QDebug>
#include <QTextCodec>

#include <algorithm>
#include <iterator>

namespace {

// A run of numbers sharing one syllable, both ends included. GetPinyin() searches by halving, so
// the runs must be in ascending order and must not overlap.
struct PinyinRange
{
    int first;
    int last;
    const char *syllable;
};

// The second level of GB2312 is not sorted by reading, so each character has its own entry; the
// entries must ascend by number.
struct PinyinEntry
{
    int number;
    const char *syllable;
};

#include "pinyin/PinyinTable.inc"

struct LetterRange
{
    ushort first;
    ushort last;
    char letter;
};

// The first level of GB2312 is sorted by reading, so each initial covers one
// run of codes. I, U and V start no reading.
const LetterRange kLetterRanges[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
};

QTextCodec *gb2312()
{
    return QTextCodec::codecForName("gb2312");
}

// 0 for anything that is neither one byte nor two.
int codeOf(const QByteArray &bytes)
{
    if (bytes.size() == 1)
        return static_cast<uchar>(bytes.at(0));
    // The casts matter because char may be signed. Bytes B0 A1 give 176 * 256 + 161 = 45217, which
    // is 0xB0A1, the form kLetterRanges uses.
    if (bytes.size() == 2)
        return static_cast<uchar>(bytes.at(0)) * 256 + static_cast<uchar>(bytes.at(1));
    return 0;
}

// -1 unless the bytes are one GB2312 double-byte character.
int areaPositionOf(const QByteArray &bytes)
{
    if (bytes.size() != 2)
        return -1;
    const int b0 = static_cast<uchar>(bytes.at(0));
    const int b1 = static_cast<uchar>(bytes.at(1));
    if (b0 <= 0xA0 || b1 <= 0xA0)
        return -1;
    // Bytes B0 A1 give (176 - 160) * 100 + (161 - 160) = 1601: row 16, cell 1.
    return (b0 - 160) * 100 + (b1 - 160);
}

// Looks up each character and lets append decide how much of its syllable to keep. Characters
// without a number or a syllable are skipped. An empty text returns an empty string before a codec
// is needed.
template <typename Append>
QString collectSyllables(const QString &text, Append append)
{
    QString result;
    for (const QChar ch : text) {
        QTextCodec *codec = gb2312();
        if (!codec)
            return QStringLiteral(" ");
        const int number = areaPositionOf(codec->fromUnicode(QString(ch)));
        if (number < 0)
            continue;
        const QString syllable = ChineseLetterHelper::GetPinyin(number);
        if (!syllable.isEmpty())
            append(result, syllable);
    }
    return result;
}

} // namespace

bool ChineseLetterHelper::In(ushort start, ushort end, ushort code)
{
    return start <= code && code <= end;
}

int ChineseLetterHelper::Convert(int code)
{
    // ASCII passes unchanged, so digits and lower-case letters stay as they are. Code 0 also
    // returns 0, which the callers take as "no letter".
    if (code >= 0 && code < 128)
        return code;
    const ushort code16 = static_cast<ushort>(code);
    for (const LetterRange &range : kLetterRanges) {
        if (In(range.first, range.last, code16))
            return range.letter;
    }
    // Reached by second-level characters, for example 0xD8A1, which lies above the last range, and
    // by single bytes from 128 up.
    return 0;
}

QString ChineseLetterHelper::GetFirstLetter(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QTextCodec *codec = gb2312();
    if (!codec)
        return QStringLiteral(" ");
    const QByteArray bytes = codec->fromUnicode(text.left(1));
    if (bytes.size() != 1 && bytes.size() != 2)
        qDebug() << "unknown word";
    // Bytes of another length were only logged; codeOf() makes them 0, so the result is a null
    // string.
    const int letter = Convert(codeOf(bytes));
    return letter ? QString(QChar(letter)) : QString();
}

QString ChineseLetterHelper::GetFirstLetters(const QString &text)
{
    QString result;
    for (const QChar ch : text) {
        QTextCodec *codec = gb2312();
        if (!codec)
            return QStringLiteral(" ");
        const int letter = Convert(codeOf(codec->fromUnicode(QString(ch))));
        if (letter)
            result.append(QChar(letter));
    }
    return result;
}

QString ChineseLetterHelper::GetPinyin(int areaPosition)
{
    // Rows 56 to 87 form the second level: bytes D8 A1 give 5601 and F7 FE give 8794.
    if (areaPosition >= 5601 && areaPosition <= 8794) {
        const auto it = std::lower_bound(
            std::begin(kSecondLevelEntries), std::end(kSecondLevelEntries), areaPosition,
            [](const PinyinEntry &entry, int number) { return entry.number < number; });
        if (it != std::end(kSecondLevelEntries) && it->number == areaPosition)
            return QString::fromUtf8(it->syllable);
        return QLatin1String("");
    }
    // Finds the first run that does not end before the number; the check of its start then rejects
    // a number in a gap. With runs 1601-1602 and 1605-1610, number 1604 finds the second run but
    // lies before it, so the result is empty.
    const auto it = std::lower_bound(
        std::begin(kFirstLevelRanges), std::end(kFirstLevelRanges), areaPosition,
        [](const PinyinRange &range, int number) { return range.last < number; });
    if (it != std::end(kFirstLevelRanges) && it->first <= areaPosition)
        return QString::fromLatin1(it->syllable);
    return QLatin1String("");
}

QString ChineseLetterHelper::GetFirstLettersAll(const QString &text)
{
    // at(0) relies on collectSyllables() passing on no empty syllable.
    return collectSyllables(text, [](QString &out, const QString &syllable) { out.append(syllable.at(0)); });
}

QString ChineseLetterHelper::GetPinyins(const QString &text)
{
    return collectSyllables(text, [](QString &out, const QString &syllable) { out.append(syllable); });
}
