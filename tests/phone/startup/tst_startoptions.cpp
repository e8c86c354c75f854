/*
 * Runs sample command lines through parseStartOptions and compares the parsed fields with the
 * expected ones. Each good line is a data row, and options() checks it field by field. A second
 * pair of functions feeds lines that must be refused, where the result has to carry an error text
 * as well as a false ok.
 */
#include "startup/StartOptions.h"

#include <QtTest>

// The phone window's command line.
class TestStartOptions : public QObject
{
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void unknownOptionOrMissingValueFails_data();
    void unknownOptionOrMissingValueFails();
};

void TestStartOptions::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("background");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QStringList>("positional");
    // The first word is the program's own name: it is skipped and does not count as positional.
    QTest::newRow("nothing") << QStringList{"Ziroza"} << false << QString() << QString() << QStringList();
    QTest::newRow("all three") << QStringList{"Ziroza", "-b", "-p", "abc=", "-s", "1.5"} << true << "1.5" << "abc="
                               << QStringList();
    QTest::newRow("first -s and -p win")
        << QStringList{"Ziroza", "-s", "2", "-s", "3", "-p", "one", "-p", "two"} << false << "2" << "one"
        << QStringList();
    QTest::newRow("stdin marker") << QStringList{"Ziroza", "-p", "-"} << false << QString() << "-" << QStringList();
    QTest::newRow("positional words stay") << QStringList{"Ziroza", "-s", "1.25", "activatewindow", "x"} << false
                                           << "1.25" << QString() << QStringList{"activatewindow", "x"};
    // Here "b" goes as the value of the second -s, so "a" and "c" stay positional, and the scale
    // remains 2 from before the "--".
    QTest::newRow("-s after -- is dropped with its value")
        << QStringList{"Ziroza", "-s", "2", "--", "a", "-s", "b", "c"} << false << "2" << QString()
        << QStringList{"a", "c"};
}

void TestStartOptions::options()
{
    QFETCH(QStringList, arguments);
    const StartOptions o = parseStartOptions(arguments);
    QVERIFY(o.ok);
    QTEST(o.background, "background");
    QTEST(o.scale, "scale");
    QTEST(o.param, "param");
    QTEST(o.positional, "positional");
    // An option that was not given leaves a null string, and the flag must agree: the row
    // "nothing" expects both flags false.
    QCOMPARE(o.hasScale, !o.scale.isNull());
    QCOMPARE(o.hasParam, !o.param.isNull());
}

void TestStartOptions::unknownOptionOrMissingValueFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList{"Ziroza", "-x"};
    QTest::newRow("long form") << QStringList{"Ziroza", "--help"};
    QTest::newRow("-p without value") << QStringList{"Ziroza", "-p"};
}

void TestStartOptions::unknownOptionOrMissingValueFails()
{
    QFETCH(QStringList, arguments);
    const StartOptions o = parseStartOptions(arguments);
    QVERIFY(!o.ok);
    QVERIFY(!o.error.isEmpty());
}

QTEST_GUILESS_MAIN(TestStartOptions)
#include "tst_startoptions.moc"
