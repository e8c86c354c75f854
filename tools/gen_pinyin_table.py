#!/usr/bin/env python3
"""Generates shared/pinyin/PinyinTable.inc, the syllable table of
ChineseLetterHelper, from the Unihan data of Debian's unicode-data package.

    python3 tools/gen_pinyin_table.py [/usr/share/unicode] > shared/pinyin/PinyinTable.inc

The table is keyed by the GB2312 area-position number (area * 100 + position).
First level (1601..5589) is ordered by pinyin in GB2312 itself, so it is stored
as runs of one syllable each; the second level (5601..8794) is ordered by
radical and gets one entry per number.
"""
import bz2
import os
import sys
import unicodedata

SYLLABLES = """A AI AN ANG AO BA BAI BAN BANG BAO BEI BEN BENG BI BIAN BIAO BIE BIN BING BO
BU CA CAI CAN CANG CAO CE CEN CENG CHA CHAI CHAN CHANG CHAO CHE CHEN CHENG CHI CHONG CHOU
CHU CHUAI CHUAN CHUANG CHUI CHUN CHUO CI CONG COU CU CUAN CUI CUN CUO DA DAI DAN DANG DAO
DE DENG DI DIA DIAN DIAO DIE DING DIU DONG DOU DU DUAN DUI DUN DUO E EN ER FA FAN FANG FEI
FEN FENG FO FOU FU GA GAI GAN GANG GAO GE GEI GEN GENG GONG GOU GU GUA GUAI GUAN GUANG GUI
GUN GUO HA HAI HAN HANG HAO HE HEI HEN HENG HONG HOU HU HUA HUAI HUAN HUANG HUI HUN HUO JI
JIA JIAN JIANG JIAO JIE JIN JING JIONG JIU JU JUAN JUE JUN KA KAI KAN KANG KAO KE KEN KENG
KONG KOU KU KUA KUAI KUAN KUANG KUI KUN KUO LA LAI LAN LANG LAO LE LEI LENG LI LIA LIAN
LIANG LIAO LIE LIN LING LIU LONG LOU LU LUAN LUE LUN LUO Lü M MA MAI MAN MANG MAO ME MEI
MEN MENG MI MIAN MIAO MIE MIN MING MIU MO MOU MU N NA NAI NAN NANG NAO NE NEI NEN NENG NI
NIAN NIANG NIAO NIE NIN NING NIU NONG NOU NU NUAN NUE NUO Nǖ O OU PA PAI PAN PANG PAO PEI
PEN PENG PI PIAN PIAO PIE PIN PING PO POU PU QI QIA QIAN QIANG QIAO QIE QIN QING QIONG QIU
QU QUAN QUE QUN RAN RANG RAO RE REN RENG RI RONG ROU RU RUAN RUI RUN RUO SA SAI SAN SANG
SAO SE SEN SENG SHA SHAI SHAN SHANG SHAO SHE SHEN SHENG SHI SHOU SHU SHUA SHUAI SHUAN
SHUANG SHUI SHUN SHUO SI SONG SOU SU SUAN SUI SUN SUO TA TAI TAN TANG TAO TE TENG TI TIAN
TIAO TIE TING TONG TOU TU TUAN TUI TUN TUO WA WAI WAN WANG WEI WEN WENG WO WU XI XIA XIAN
XIANG XIAO XIE XIN XING XIONG XIU XU XUAN XUE XUN YA YAN YANG YAO YE YI YIN YING YO YONG
YOU YU YUAN YUE YUN ZA ZAI ZAN ZANG ZAO ZE ZEI ZEN ZENG ZHA ZHAI ZHAN ZHANG ZHAO ZHE ZHEN
ZHENG ZHI ZHONG ZHOU ZHU ZHUA ZHUAI ZHUAN ZHUANG ZHUI ZHUN ZHUO ZI ZONG ZOU ZU ZUAN ZUI ZUN
ZUO""".split()
assert len(SYLLABLES) == 402
ASCII_SYLLABLES = sorted(s for s in SYLLABLES if s.isascii())

# Numbers the table has always left without a syllable; kept so that sorting
# keys stay what they were.
FIRST_LEVEL_HOLES = {1738, 2053, 2101, 2433, 2434, 4808}
SECOND_LEVEL_HOLES = {5602, 5613, 5615, 5628, 6075, 6358, 7684, 8043, 8457}
# Runs that the table splits at the end of an area instead of running across
# the unused positions 95 to 100.
SPLIT_AT_AREA_END = {"BING", "SAN", "QIA"}

# Second-level entries whose reading in the table differs from Unihan's
# preferred one; the table's spelling is kept.
SECOND_LEVEL_OVERRIDES = {6259: "LUO", 7918: "Lü"}

# Reading fields by preference: the dictionary readings first, the broad
# kMandarin and the Hanyu Da Zidian ones after.
FIELDS = ["kXHC1983", "kTGHZ2013", "kMandarin", "kHanyuPinyin", "kHanyuPinlu"]


def plain(reading):
    """Toneless upper-case syllable; u-umlaut kept as 'v' for now."""
    out = []
    for ch in unicodedata.normalize("NFD", reading):
        if ch == "\u0308":  # diaeresis: only ever on u
            out[-1] = "v"
        elif unicodedata.combining(ch):
            continue
        else:
            out.append(ch)
    return "".join(out).upper().replace("V", "v")


def readings(fields):
    result = []
    for name in FIELDS:
        value = fields.get(name)
        if not value:
            continue
        for item in value.split():
            if ":" in item:
                item = item.split(":", 1)[1]
            item = item.split("(")[0]
            for r in item.split(","):
                p = plain(r)
                if p and p not in result:
                    result.append(p)
    return result


def first_level_name(p):
    # lü and nü sort and are written as LU and NU in the first level.
    return p.replace("v", "U")


def second_level_name(p):
    if p == "Lv":
        return "Lü"
    if p == "Nv":
        return "Nǖ"
    return p.replace("v", "U")


def load(folder):
    gb = {}
    with bz2.open(os.path.join(folder, "Unihan_OtherMappings.txt.bz2"), "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] == "kGB0":
                gb[int(parts[2])] = parts[0]
    fields = {}
    with bz2.open(os.path.join(folder, "Unihan_Readings.txt.bz2"), "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] in FIELDS:
                fields.setdefault(parts[0], {})[parts[1]] = parts[2]
    return gb, fields


def last_used_before(number):
    """The highest used area-position number below `number`."""
    n = number - 1
    while n % 100 == 0 or n % 100 > 94:
        n -= 1
    return n


def first_level(gb, fields):
    numbers = sorted(n for n in gb if 1601 <= n <= 5589)
    # Score 2 for a character's preferred reading, 1 for another one it has.
    cands = []
    for n in numbers:
        names = [first_level_name(p) for p in readings(fields.get(gb[n], {}))]
        score = {}
        for k, name in enumerate(names):
            score.setdefault(name, 2 if k == 0 else 1)
        cands.append(score)
    S = ASCII_SYLLABLES
    # Longest agreement with a non-decreasing syllable sequence: GB2312 sorts
    # this level by reading, so the runs follow from it even where a character
    # has several readings.
    INF = -1
    best = [0] * len(S)
    back = []
    for c in cands:
        row = []
        run_best, run_idx = INF, 0
        new = [0] * len(S)
        for j, s in enumerate(S):
            if best[j] > run_best:
                run_best, run_idx = best[j], j
            new[j] = run_best + c.get(s, 0)
            row.append(run_idx)
        back.append(row)
        best = new
    j = max(range(len(S)), key=lambda k: best[k])
    chosen = [None] * len(numbers)
    for i in range(len(numbers) - 1, -1, -1):
        chosen[i] = S[j]
        j = back[i][j]
    # A run starts at the first character that is actually read with its
    # syllable; characters read otherwise at a boundary belong to the run before.
    runs = []
    for n, s, c in zip(numbers, chosen, cands):
        if runs and runs[-1][0] == s:
            runs[-1][2] = n
        elif s in c or not runs:
            runs.append([s, n, n])
        else:
            runs[-1][2] = n
    ranges = []
    for k, (s, lo, hi) in enumerate(runs):
        # A run ends where the next begins, across unused area ends included.
        end = runs[k + 1][1] - 1 if k + 1 < len(runs) else hi
        if s in SPLIT_AT_AREA_END and lo // 100 != end // 100:
            ranges.append((s, lo, lo // 100 * 100 + 94))
            ranges.append((s, end // 100 * 100 + 1, end))
        else:
            ranges.append((s, lo, end))
    out = []
    for s, lo, hi in ranges:
        cur = lo
        for h in sorted(x for x in FIRST_LEVEL_HOLES if lo <= x <= hi):
            if cur <= h - 1:
                out.append((s, cur, last_used_before(h)))
            cur = h + 1
        if cur <= hi:
            out.append((s, cur, hi))
    return out


def second_level(gb, fields):
    table = {}
    valid = set(SYLLABLES)
    for n in range(5601, 8795):
        if n % 100 == 0 or n % 100 > 94 or n not in gb:
            continue
        if n in SECOND_LEVEL_HOLES:
            continue
        if n in SECOND_LEVEL_OVERRIDES:
            table[n] = SECOND_LEVEL_OVERRIDES[n]
            continue
        for p in readings(fields.get(gb[n], {})):
            name = second_level_name(p)
            if name in valid:
                table[n] = name
                break
    return table


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    gb, fields = load(folder)
    ranges = first_level(gb, fields)
    second = second_level(gb, fields)
    w = sys.stdout.write
    w("// Generated by tools/gen_pinyin_table.py from the Unihan data; do not edit.\n")
    w("// First level: runs of GB2312 area-position numbers read with one syllable.\n")
    w("static const PinyinRange kFirstLevelRanges[] = {\n")
    for s, lo, hi in ranges:
        w('    {%d, %d, "%s"},\n' % (lo, hi, s))
    w("};\n\n")
    w("// Second level: one syllable per area-position number.\n")
    w("static const PinyinEntry kSecondLevelEntries[] = {\n")
    for n in sorted(second):
        w('    {%d, u8"%s"},\n' % (n, second[n]))
    w("};\n")


if __name__ == "__main__":
    main()
