/*
 * Checks the conversion of Chinese characters to first letters and to pinyin syllables. Two ways
 * of naming a character meet here: the two-byte GB2312 code, and a decimal number made of area
 * times 100 plus position, where each byte is 160 above its area or position. So 0xB0A1 is area
 * 16, position 1, number 1601. Tables of rows cover texts, characters and numbers at the edges,
 * and the last test walks the whole first level to hold Convert and GetPinyin against each other.
 */
#include "pinyin/ChineseLetterHelper.h"

#include <QTextCodec>
#include <QtTest>

class TestChineseLetterHelper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void texts_data();
    void texts();
    void characters_data();
    void characters();
    void syllableOfNumber_data();
    void syllableOfNumber();
    void emptyResultIsNotNull();
    void convertKeepsAsciiAndLevelOne();
    void bothTablesAgreeOnEveryFirstLevelCharacter();
};

void TestChineseLetterHelper::initTestCase()
{
    // A failure here keeps the other tests from running, so a Qt without the codec gives one clear
    // message instead of many wrong letters.
    QVERIFY2(QTextCodec::codecForName("gb2312"), "Qt has no gb2312 codec here");
}

void TestChineseLetterHelper::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("firstLetter");
    QTest::addColumn<QString>("firstLetters");
    QTest::addColumn<QString>("firstLettersAll");
    QTest::addColumn<QString>("pinyins");
    // ASCII passes through GetFirstLetter and GetFirstLetters unchanged, but GetFirstLettersAll
    // and GetPinyins leave it out, hence the two empty columns.
    QTest::newRow("ascii keeps case") << "abc" << "a" << "abc" << "" << "";
    QTest::newRow("two characters") << QStringLiteral("山水") << "S" << "SS" << "SS" << "SHANSHUI";
    QTest::newRow("mixed") << QStringLiteral("山水abc") << "S" << "SSabc" << "SS" << "SHANSHUI";
    QTest::newRow("ascii first") << QStringLiteral("Li山") << "L" << "LiS" << "S" << "SHAN";
    QTest::newRow("empty") << "" << "" << "" << "" << "";
    // The letter ranges cover the first level only, so the first two results are empty, while the
    // syllable GA still supplies G to GetFirstLettersAll.
    QTest::newRow("second level") << QStringLiteral("尬") << "" << "" << "G" << "GA";
    QTest::newRow("not in gb2312") << QStringLiteral("€") << "" << "" << "" << "";
}

void TestChineseLetterHelper::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, firstLetter);
    QFETCH(QString, firstLetters);
    QFETCH(QString, firstLettersAll);
    QFETCH(QString, pinyins);
    QCOMPARE(ChineseLetterHelper::GetFirstLetter(text), firstLetter);
    QCOMPARE(ChineseLetterHelper::GetFirstLetters(text), firstLetters);
    QCOMPARE(ChineseLetterHelper::GetFirstLettersAll(text), firstLettersAll);
    QCOMPARE(ChineseLetterHelper::GetPinyins(text), pinyins);
}

// Characters next to the table's edges, with the GB2312 position the codec
// must give them.
void TestChineseLetterHelper::characters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("firstLetter");
    QTest::addColumn<QString>("syllable");
    // Neighbouring codes on either side of a letter boundary: 0xCBF9 is number 4389, the last S,
    // and 0xCBFA is 4390, the first T.
    QTest::newRow("last S") << QStringLiteral("所") << 0xCBF9 << "S" << "SUO";
    QTest::newRow("first T") << QStringLiteral("塌") << 0xCBFA << "T" << "TA";
    QTest::newRow("MIU") << QStringLiteral("谬") << 0xC3FD << "M" << "MIU";
    QTest::newRow("second level GA") << QStringLiteral("尬") << 0xDECE << "" << "GA";
    // The first level spells this syllable with a plain U, the second level keeps the marked
    // vowel. 0xC5AE is number 3714 and 0xEECF is 7847, both of which appear again among the
    // anchors below.
    QTest::newRow("nu first level") << QStringLiteral("女") << 0xC5AE << "N" << "NU";
    QTest::newRow("nu second level") << QStringLiteral("钕") << 0xEECF << "" << QStringLiteral("Nǖ");
    QTest::newRow("lu second level") << QStringLiteral("闾") << 0xE3CC << "" << QStringLiteral("Lü");
    QTest::newRow("M") << QStringLiteral("呒") << 0xDFBC << "" << "M";
    QTest::newRow("N") << QStringLiteral("嗯") << 0xE0C5 << "" << "N";
    QTest::newRow("first") << QStringLiteral("啊") << 0xB0A1 << "A" << "A";
    QTest::newRow("last first level") << QStringLiteral("座") << 0xD7F9 << "Z" << "ZUO";
}

void TestChineseLetterHelper::characters()
{
    QFETCH(QString, character);
    QFETCH(int, code);
    QFETCH(QString, firstLetter);
    QFETCH(QString, syllable);
    const QByteArray bytes = QTextCodec::codecForName("gb2312")->fromUnicode(character);
    // Two bytes show that the codec found a GB2312 position; a one-byte substitute would fail
    // here.
    QCOMPARE(bytes.size(), 2);
    // Both bytes are above 127, so without the cast they would be negative where char is signed.
    QCOMPARE(static_cast<uchar>(bytes.at(0)) * 256 + static_cast<uchar>(bytes.at(1)), code);
    QCOMPARE(ChineseLetterHelper::GetFirstLetter(character), firstLetter);
    QCOMPARE(ChineseLetterHelper::GetPinyins(character), syllable);
    // Taken from the syllable, so it has a letter even on the second level, where GetFirstLetter
    // is empty.
    QCOMPARE(ChineseLetterHelper::GetFirstLettersAll(character), syllable.left(1));
}

void TestChineseLetterHelper::syllableOfNumber_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("syllable");
    // Positions run from 1 to 94, so 1794 is followed by 1801. The numbers between, such as 1795
    // and 1800, name no character and must give an empty string even though BING continues on both
    // sides.
    const QList<QPair<int, QString>> anchors = {
        // first and last runs of the first level
        {1601, "A"}, {1602, "A"}, {1603, "AI"}, {1615, "AI"}, {1616, "AN"}, {1624, "AN"},
        {1625, "ANG"}, {1627, "ANG"}, {1628, "AO"}, {1636, "AO"}, {1637, "BA"}, {1654, "BA"},
        {5576, "ZUI"}, {5579, "ZUI"}, {5580, "ZUN"}, {5581, "ZUN"}, {5582, "ZUO"}, {5589, "ZUO"},
        // runs across an area's unused end, and the three split there
        {1690, "BAO"}, {1697, "BAO"}, {1712, "BAO"},
        {1788, "BING"}, {1794, "BING"}, {1795, ""}, {1800, ""}, {1801, "BING"}, {1802, "BING"},
        {4093, "SAN"}, {4094, "SAN"}, {4095, ""}, {4101, "SAN"}, {4102, "SAN"},
        {3894, "QIA"}, {3895, ""}, {3901, "QIA"}, {3902, "QIA"},
        // lü and nü in the first level
        {3411, "LU"}, {3444, "LU"}, {3711, "NU"}, {3714, "NU"}, {3593, "MIU"},
        // holes of the first level and their neighbours
        {1737, "BENG"}, {1738, ""}, {1739, "BI"}, {2052, "CONG"}, {2053, ""}, {2054, "CU"},
        {2094, "DAI"}, {2095, ""}, {2100, ""}, {2101, ""}, {2102, "DAN"},
        {2432, "FU"}, {2433, ""}, {2434, ""}, {2435, "GAI"},
        {4807, "XIAO"}, {4808, ""}, {4809, "XIE"},
        // second level
        {5601, "CHU"}, {5602, ""}, {5603, "WU"}, {5604, "GAI"}, {5605, "NIAN"}, {5606, "SA"},
        {5613, ""}, {5615, ""}, {5628, ""}, {6246, "GA"}, {6328, "M"}, {6437, "N"}, {6439, "DIA"},
        {6515, "CEN"}, {8181, "NOU"}, {8793, "HAN"}, {8794, "ZHA"},
        {6075, ""}, {6358, ""}, {7684, ""}, {8043, ""}, {8457, ""},
        {6744, QStringLiteral("Lü")}, {7321, QStringLiteral("Lü")}, {7586, QStringLiteral("Lü")},
        {7918, QStringLiteral("Lü")}, {7989, QStringLiteral("Lü")}, {8158, QStringLiteral("Lü")},
        {7704, QStringLiteral("Nǖ")}, {7847, QStringLiteral("Nǖ")}, {8412, QStringLiteral("Nǖ")},
        // outside both levels
        {0, ""}, {-1, ""}, {1600, ""}, {5590, ""}, {5600, ""}, {8795, ""}, {100000, ""},
    };
    // The number serves as the row name, so a failure names the table entry at once.
    for (const auto &anchor : anchors)
        QTest::addRow("%d", anchor.first) << anchor.first << anchor.second;
}

void TestChineseLetterHelper::syllableOfNumber()
{
    QFETCH(int, number);
    QFETCH(QString, syllable);
    QCOMPARE(ChineseLetterHelper::GetPinyin(number), syllable);
}

void TestChineseLetterHelper::emptyResultIsNotNull()
{
    // Comparing with "" cannot show this, because QString treats null and empty as equal. Both
    // roads to an empty result are tried: 0 lies outside the table, 5602 is a hole within it.
    QVERIFY(!ChineseLetterHelper::GetPinyin(0).isNull());
    QVERIFY(!ChineseLetterHelper::GetPinyin(5602).isNull());
}

void TestChineseLetterHelper::convertKeepsAsciiAndLevelOne()
{
    QCOMPARE(ChineseLetterHelper::Convert('x'), int('x'));
    QCOMPARE(ChineseLetterHelper::Convert(0), 0);
    QCOMPARE(ChineseLetterHelper::Convert(0xB0A1), int('A'));
    QCOMPARE(ChineseLetterHelper::Convert(0xD7F9), int('Z'));
    // One below the first code and one above the last: both ends of the letter ranges are exact,
    // and what lies outside gives 0.
    QCOMPARE(ChineseLetterHelper::Convert(0xB0A0), 0);
    QCOMPARE(ChineseLetterHelper::Convert(0xD7FA), 0);
    QCOMPARE(ChineseLetterHelper::Convert(0xDEBD), 0);
    // The value comes last and the upper bound is included.
    QVERIFY(ChineseLetterHelper::In(1, 3, 3));
    QVERIFY(!ChineseLetterHelper::In(1, 3, 4));
}

// The letter ranges are given, the syllable runs generated: every first-level
// character outside the known holes must start its syllable with its letter.
void TestChineseLetterHelper::bothTablesAgreeOnEveryFirstLevelCharacter()
{
    const QSet<int> holes = {1738, 2053, 2101, 2433, 2434, 4808};
    int checked = 0;
    for (int area = 16; area <= 55; ++area) {
        for (int position = 1; position <= 94; ++position) {
            const int number = area * 100 + position;
            // Area 55 ends at position 89. The break leaves only the inner loop, which is enough
            // because 55 is also the last area.
            if (number > 5589)
                break;
            // Turns area and position back into the two-byte code: 16 and 1 give 176 * 256 + 161,
            // which is 0xB0A1.
            const int code = (area + 160) * 256 + position + 160;
            const QString syllable = ChineseLetterHelper::GetPinyin(number);
            if (holes.contains(number)) {
                QVERIFY(syllable.isEmpty());
                // A hole has no syllable to take a first letter from, so the comparison below must
                // not be reached.
                continue;
            }
            QVERIFY2(!syllable.isEmpty(), qPrintable(QString::number(number)));
            QCOMPARE(QChar(ChineseLetterHelper::Convert(code)), syllable.at(0));
            ++checked;
        }
    }
    // Areas 16 to 54 hold 39 * 94 = 3666 positions and area 55 adds 89, which makes 3755, less the
    // six holes. The count catches a loop that silently skips characters.
    QCOMPARE(checked, 3755 - 6);
}

QTEST_GUILESS_MAIN(TestChineseLetterHelper)
#include "tst_chineseletterhelper.moc"
