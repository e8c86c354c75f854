#pragma once

#include "devod_global.h"

#include <QString>

// Pinyin of Chinese text through the GB2312 code of each character, for
// sorting names by pronunciation. The first-letter family keeps ASCII as it
// is and knows the first level of GB2312 only; the syllable family knows both
// levels and drops everything else. Without a "gb2312" codec every text
// operation returns a single space.
class DEVOD_EXPORT ChineseLetterHelper
{
public:
    ChineseLetterHelper() = default;

    static bool In(ushort start, ushort end, ushort code);
    static int Convert(int code);
    static QString GetFirstLetter(const QString &text);
    static QString GetFirstLetters(const QString &text);
    static QString GetPinyin(int areaPosition);
    static QString GetFirstLettersAll(const QString &text);
    static QString GetPinyins(const QString &text);
};
