/*
 * Checks that a request's first token, in any letter case, finds its table row's code, provided
 * the request has at least that row's minimum of tokens; otherwise the answer is 1. One test runs
 * sample requests, the other walks the table itself.
 */
#include "shell/LocalCommandTable.h"

#include <QtTest>

#include <cstring>

class TestLocalCommandTable : public QObject
{
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void everyRowFindsItsOwnCode();
};

void TestLocalCommandTable::lookup_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("code");

    QTest::newRow("table spelling") << "GetList" << 23;
    QTest::newRow("capitals") << "GETLIST" << 23;
    QTest::newRow("lower case") << "getlist" << 23;
    QTest::newRow("correct English is not a word") << "Destroy" << 1;
    QTest::newRow("table's misspelling, lower case") << "destory" << 28;
    QTest::newRow("SwitchGMS alone") << "SwitchGMS" << 1;
    QTest::newRow("SwitchGMS with a token") << "SwitchGMS##a" << 37;
    QTest::newRow("movewindow two tokens") << "movewindow##1" << 1;
    // Three tokens, counting the word itself, meet the minimum that two miss.
    QTest::newRow("movewindow three tokens") << "movewindow##1##2" << 9;
    QTest::newRow("two empty tokens") << "##" << 1;
    QTest::newRow("minimum is a lower bound") << "uploadprogress##a##b##c" << 5;
    QTest::newRow("unknown word") << "format" << 1;
    QTest::newRow("phone window word") << "getinitparam##abc" << 2;
    QTest::newRow("phone window word short") << "getinitparam" << 1;
    QTest::newRow("prefix is not a match") << "GetLis" << 1;
    QTest::newRow("last row") << "passwdchild##a" << 44;
    QTest::newRow("exit") << "EXIT" << 45;
}

void TestLocalCommandTable::lookup()
{
    QFETCH(QString, request);
    QFETCH(int, code);
    // Empty parts count as tokens: without them "##" would become an empty list and give 0, not 1.
    QCOMPARE(lookupLocalCommand(request.split(QStringLiteral("##"), Qt::KeepEmptyParts)), code);
}

void TestLocalCommandTable::everyRowFindsItsOwnCode()
{
    QCOMPARE(lookupLocalCommand({}), 0);
    QSet<int> codes;
    for (int i = 0; i < LocalCommandCount; ++i) {
        const LocalCommand &row = localCommands[i];
        // Codes follow row order from 2, since 0 and 1 are taken by empty and unmatched requests.
        QCOMPARE(row.code, i + 2);
        QVERIFY(std::strlen(row.name) < sizeof(row.name));
        QStringList tokens{QString::fromLatin1(row.name)};
        while (tokens.size() < row.minimum)
            tokens << QStringLiteral("x");
        // Fails if an earlier row has the same name, as one lookup cannot give both codes.
        QCOMPARE(lookupLocalCommand(tokens), row.code);
        codes.insert(row.code);
    }
    // Adding or removing a row means changing this count; 44 rows span codes 2 to 45.
    QCOMPARE(codes.size(), 44);
}

QTEST_GUILESS_MAIN(TestLocalCommandTable)
#include "tst_localcommandtable.moc"
