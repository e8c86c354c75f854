/*
 * Checks two sets of rules behind the batch dialogs: whether one phone may be cloned onto another,
 * and which lines of an imported text are usable profile codes. The clone rule gets two
 * PackageInfo values and the destination's module name, so its rows need no phone model. The
 * profile rules are checked in the order the text passes through them: splitLines() cuts it,
 * isUsable() judges one line, and classify() trims the lines and sorts them into valid and
 * invalid.
 */
#include "batch_dialogs/CloneFit.h"
#include "batch_dialogs/ProfileCodes.h"

#include <QtTest>

// Lets a PackageInfo travel in a QVariant, which addColumn() and QFETCH need for the columns of
// cloneFit_data().
Q_DECLARE_METATYPE(PackageInfo)

class TestBatchRules : public QObject
{
    Q_OBJECT
private slots:
    void cloneFit_data();
    void cloneFit();
    void profileCodeGrammar_data();
    void profileCodeGrammar();
    void profileLines_data();
    void profileLines();
    void classifyKeepsInputOrder();
};

namespace {
// Sets just the two fields the rows vary, the type and the upgrade entries.
PackageInfo package(const QString &type, const QStringList &upgrades = QStringList())
{
    PackageInfo info;
    info.package_type = type;
    info.allow_upgrade = upgrades;
    return info;
}
} // namespace

// Equal types fit. Otherwise the source needs an upgrade entry of the form "module-number" that
// names the destination's module and whose number is not 0.
void TestBatchRules::cloneFit_data()
{
    QTest::addColumn<PackageInfo>("source");
    QTest::addColumn<PackageInfo>("destination");
    QTest::addColumn<QString>("destinationModule");
    QTest::addColumn<bool>("fits");

    QTest::newRow("same type") << package("standard") << package("standard") << "std" << true;
    QTest::newRow("two empty types") << package(QString()) << package(QString()) << "std" << true;
    QTest::newRow("type compared with case") << package("Standard") << package("standard") << "std" << false;
    QTest::newRow("other type") << package("lite") << package("pro") << "pro" << false;
    // "std-0" names another module and "pro-1" matches, so one fitting entry anywhere in the list
    // is enough.
    QTest::newRow("upgrade to the destination's module")
        << package("lite", { "std-0", "pro-1" }) << package("pro") << "pro" << true;
    QTest::newRow("upgrade entry ending in 0") << package("lite", { "pro-0" }) << package("pro") << "pro" << false;
    QTest::newRow("upgrade entry without a dash") << package("lite", { "pro" }) << package("pro") << "pro" << false;
    QTest::newRow("upgrade entry of another module")
        << package("lite", { "std-1" }) << package("pro") << "pro" << false;
    // Parts after the second do not matter: "pro-1-x" is read like "pro-1".
    QTest::newRow("upgrade entry with more parts")
        << package("lite", { "pro-1-x" }) << package("pro") << "pro" << true;
    QTest::newRow("upgrade entry with a word") << package("lite", { "pro-one" }) << package("pro") << "pro" << false;
    QTest::newRow("module names compared with case")
        << package("lite", { "Pro-1" }) << package("pro") << "pro" << false;
    // The direction matters: the entry sits on the destination here, so the lite source still does
    // not fit.
    QTest::newRow("destination's own upgrades do not count")
        << package("lite") << package("pro", { "pro-1" }) << "pro" << false;
}

void TestBatchRules::cloneFit()
{
    QFETCH(PackageInfo, source);
    QFETCH(PackageInfo, destination);
    QFETCH(QString, destinationModule);
    QFETCH(bool, fits);
    QCOMPARE(CloneFit::fits(source, destination, destinationModule), fits);
}

// Fields are split by "::". Two to four are usable, and five only when the fifth has exactly 16
// characters.
void TestBatchRules::profileCodeGrammar_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("usable");

    const QString key16(16, QLatin1Char('k'));
    QTest::newRow("two fields") << "A::B" << true;
    // Four colons in a row are two separators around an empty field: "A", "" and "C".
    QTest::newRow("three fields, empty middle") << "A::::C" << true;
    QTest::newRow("four fields") << "A::B::C::D" << true;
    QTest::newRow("five with a 16-character fifth") << "A::B::C::D::" + key16 << true;
    QTest::newRow("five with a 15-character fifth") << "A::B::C::D::" + key16.left(15) << false;
    QTest::newRow("five with a 17-character fifth") << "A::B::C::D::" + key16 + "k" << false;
    QTest::newRow("six fields") << "A::B::C::D::E::F" << false;
    QTest::newRow("no separator") << "AB" << false;
    QTest::newRow("single colon") << "A:B" << false;
    QTest::newRow("empty") << "" << false;
    // Dot, digits, underscore and dash are accepted inside a field, unlike a blank, a semicolon or
    // a single colon.
    QTest::newRow("code characters") << "x.1_Y::z-2" << true;
    // The phone page would refuse these when it sends: rejected here already.
    QTest::newRow("blank inside") << "A::B C" << false;
    QTest::newRow("shell character") << "A::B;reboot" << false;
    QTest::newRow("colon inside a field") << "A:1::B" << false;
    QTest::newRow("non-ASCII letter") << QStringLiteral("A::B\u00e9") << false;
    QTest::newRow("longer than a command line") << QString(2100, 'a') + "::b" << false;
}

void TestBatchRules::profileCodeGrammar()
{
    QFETCH(QString, line);
    QFETCH(bool, usable);
    QCOMPARE(ProfileCodes::isUsable(line), usable);
}

// Both "\n" and "\r\n" end a line, and empty lines vanish. Blanks are not trimmed at this stage,
// so a line of two blanks survives.
void TestBatchRules::profileLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("line feeds") << "a\nb\n" << QStringList { "a", "b" };
    QTest::newRow("windows line ends") << "a\r\nb\r\n" << QStringList { "a", "b" };
    QTest::newRow("empty lines dropped") << "\n\na\n\r\n\nb" << QStringList { "a", "b" };
    QTest::newRow("a line of blanks is a line") << "a\n  \nb" << QStringList { "a", "  ", "b" };
    QTest::newRow("nothing but line ends") << "\r\n\n\r\n" << QStringList();
    QTest::newRow("lone carriage return stays in its line") << "a\rb" << QStringList { "a\rb" };
}

void TestBatchRules::profileLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(ProfileCodes::splitLines(text), lines);
}

void TestBatchRules::classifyKeepsInputOrder()
{
    // The input mixes usable and refused lines, with blanks or a tab around some of them, to show
    // that trimming comes before the judgement.
    const ProfileCodes::Classified classified
        = ProfileCodes::classify({ "  c::d  ", "bad", "\ta::b", "   ", "a::b", "x y::z" });
    // Duplicates stay: "\ta::b" and "a::b" both end up as "a::b", one entry for each line.
    QCOMPARE(classified.valid, (QStringList { "c::d", "a::b", "a::b" }));
    // The line of blanks is trimmed to an empty string and still listed as invalid. Trimming
    // leaves inner blanks alone, so "x y::z" is refused.
    QCOMPARE(classified.invalid, (QStringList { "bad", "", "x y::z" }));
}

QTEST_GUILESS_MAIN(TestBatchRules)
#include "tst_batchrules.moc"
