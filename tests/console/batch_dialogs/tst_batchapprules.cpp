/*
 * Checks the BatchAppRules functions as plain data in, data out, with no phone, server or window
 * involved. The table-driven tests pair a _data() slot, which fills the rows, with a slot of the
 * same name that fetches one row and compares. The later tests share no state: each builds its own
 * Results with startResults(), which holds one record per key and phone, then feeds it replies
 * through recordResult() or recordAt() and asks nextKey(), tally() and allAnswered() what follows.
 * A reply counts as failed by its text, so the rules for replies and for progress are checked
 * together.
 */
#include "batch_dialogs/BatchAppRules.h"

#include <QtTest>

using namespace BatchAppRules;

class TestBatchAppRules : public QObject
{
    Q_OBJECT
private slots:
    void packageList_data();
    void packageList();
    void packageNames_data();
    void packageNames();
    void installFileOrder_data();
    void installFileOrder();
    void installResultRule_data();
    void installResultRule();
    void replyTextStopsAtZero();
    void phonesTakeFirstRowThenKeyOrder();
    void failuresAreTallied();
    void unknownKeysAndPhones();
    void positionsAgreeWithUuids();
};

namespace {
// Flattens the parsed lines to "package=appName", so a row can state its expectation as a string
// list and a failed QCOMPARE shows readable text.
QStringList packagesOf(const QList<PackageLine> &lines)
{
    QStringList out;
    for (const PackageLine &line : lines)
        out << line.package + "=" + line.appName;
    return out;
}
} // namespace

// Each row holds a raw reply and the lines that must survive parsing. A line needs exactly four
// fields split by "###", and its first field must be a package name once the optional "package:"
// is gone.
void TestBatchAppRules::packageList_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("with and without prefix")
        << "package:com.a.one###One###1.0###0\ncom.a.two###Two###2.0###1\n"
        << QStringList { "com.a.one=One", "com.a.two=Two" };
    // Trailing empty fields count: "com.a.ok###Ok######" splits into "com.a.ok", "Ok", "" and "",
    // which makes four and is kept. The lines with three and five fields are dropped, and so are
    // the empty ones.
    QTest::newRow("three and five fields, empty lines")
        << "\npackage:com.a.three###Three###1\n\npackage:com.a.five###F###1###0###x\ncom.a.ok###Ok######\n"
        << QStringList { "com.a.ok=Ok" };
    QTest::newRow("prefix is case-sensitive") << "Package:com.a.one###One###1###0\n" << QStringList();
    QTest::newRow("failure text gives nothing")
        << "Not receive complete result or not init success" << QStringList();
    // The name check applies to the package, not to the app's title: markup in the title comes
    // through unchanged, while ";" or "$(" in the package drops the whole line.
    QTest::newRow("names that could reach a shell are skipped")
        << "package:com.a.x;reboot###X###1###0\npackage:com.a.ok###<b>Ok</"
           "b>###1###0\npackage:$(id).a###Y###1###0\n"
        << QStringList { "com.a.ok=<b>Ok</b>" };
    QTest::newRow("order of the reply kept, duplicates too")
        << "package:z.z###Z###1###0\npackage:a.a###A###1###0\npackage:z.z###Z###1###0"
        << QStringList { "z.z=Z", "a.a=A", "z.z=Z" };
}

void TestBatchAppRules::packageList()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, rows);
    QCOMPARE(packagesOf(readPackageList(reply)), rows);
}

// A package name needs at least two parts joined by dots, each starting with a letter in the
// accepted rows; later characters may be digits or underscores. The refused rows vary one detail
// at a time, so a failure points at the broken rule.
void TestBatchAppRules::packageNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("two parts") << "com.example" << true;
    QTest::newRow("digits and underscore") << "com.example_2.app9" << true;
    QTest::newRow("one part") << "example" << false;
    QTest::newRow("part starts with a digit") << "com.1example" << false;
    QTest::newRow("empty part") << "com..example" << false;
    QTest::newRow("trailing dot") << "com.example." << false;
    QTest::newRow("blank") << "com.exa mple" << false;
    QTest::newRow("ampersand") << "com.example&" << false;
    QTest::newRow("line end") << "com.example\nx.y" << false;
    QTest::newRow("dash") << "com.ex-ample" << false;
    QTest::newRow("empty") << "" << false;
}

void TestBatchAppRules::packageNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(isPackageName(name), accepted);
}

// Rows give the cloud's file names and the order in which they must be listed. Sorting compares
// lower-cased names, but the suffix test is case-sensitive, so "x.APK" is left out although
// "Zeta.apk" is kept.
void TestBatchAppRules::installFileOrder_data()
{
    QTest::addColumn<QStringList>("cloud");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("lower-cased order") << QStringList { "Zeta.apk", "alpha.apk", "Beta.xapk" }
                                       << QStringList { "alpha.apk", "Beta.xapk", "Zeta.apk" };
    // Plain comparison gives this order: the names first differ after "app.", where "a" sorts
    // before "x".
    QTest::newRow("apk above xapk") << QStringList { "app.xapk", "app.apk" }
                                    << QStringList { "app.apk", "app.xapk" };
    // Needs a stable sort. "B.apk" and "b.apk" are equal once lower-cased, so they stay as they
    // came in, and so do "a.apk" and "A.apk".
    QTest::newRow("equal lower-cased names keep list order")
        << QStringList { "B.apk", "b.apk", "a.apk", "A.apk" }
        << QStringList { "a.apk", "A.apk", "B.apk", "b.apk" };
    QTest::newRow("other suffixes and case of suffix")
        << QStringList { "x.APK", "y.zip", "z.apk.txt", "w.apk" } << QStringList { "w.apk" };
    // The NUL is added as a QChar because a C string literal would end at it, and the row would
    // then test the name "e" instead.
    QTest::newRow("line ends and NUL left out")
        << QStringList { "a\nb.apk", "c\rd.apk", QString("e") + QChar(0) + "f.apk", "g h.apk" }
        << QStringList { "g h.apk" };
}

void TestBatchAppRules::installFileOrder()
{
    QFETCH(QStringList, cloud);
    QFETCH(QStringList, rows);
    QCOMPARE(installFiles(cloud), rows);
}

// The first reply wins unless it carries the failure text; only then is the second one used.
// Status 1 stands for a whole reply and 0 for a failed one.
void TestBatchAppRules::installResultRule_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("status");
    const QByteArray failed("Not receive complete result or not init success");
    // An error reported by the phone is still a whole reply, so the second reply does not replace
    // it and the status is 1.
    QTest::newRow("first whole, whatever it says")
        << QByteArray("Error: no service") << QByteArray("ok") << QByteArray("Error: no service") << 1;
    QTest::newRow("first failed, second whole")
        << failed << QByteArray("Starting service") << QByteArray("Starting service") << 1;
    QTest::newRow("both failed") << failed << failed << failed << 0;
    QTest::newRow("empty first counts as whole") << QByteArray() << failed << QByteArray() << 1;
}

void TestBatchAppRules::installResultRule()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, result);
    QFETCH(int, status);
    const QByteArray chosen = installResult(first, second);
    QCOMPARE(chosen, result);
    // Runs the chosen bytes through replyText() and resultStatus() as well, so that the choice and
    // the status derived from it cannot drift apart.
    QCOMPARE(resultStatus(replyText(chosen)), status);
}

void TestBatchAppRules::replyTextStopsAtZero()
{
    // The explicit length 12 (7 + 1 + 4) keeps the zero and "junk" in the array; without it the
    // constructor would stop at the zero and nothing would be tested.
    QCOMPARE(replyText(QByteArray("Success\0junk", 12)), QString("Success"));
    QCOMPARE(replyText(QByteArray("Success")), QString("Success"));
    QCOMPARE(resultStatus("not receive complete result"), 1); // case-sensitive
}

// Walks a batch the way the dialogs do: every phone first takes the first
// checked row, then on each result the next key in key order.
void TestBatchAppRules::phonesTakeFirstRowThenKeyOrder()
{
    // The first checked row is deliberately not the first key: by character code the keys run
    // "A.apk", "C.apk", "b.apk". A phone that starts with "b.apk" must then go on to "A.apk" and
    // "C.apk".
    const QStringList checked { "b.apk", "A.apk", "C.apk" };
    const QStringList phones { "p1", "p2" };
    Results results = startResults(checked, phones);

    QMap<QString, QStringList> sent;
    QStringList inFlight;
    for (const QString &uuid : phones) {
        // Stands in for the sending side: one entry "uuid|key" per command under way, at most one
        // for each phone at a time.
        sent[uuid] << checked.first();
        inFlight << uuid + "|" + checked.first();
    }
    QCOMPARE(inFlight.size(), 2);
    int resultsIn = 0;
    while (!inFlight.isEmpty()) {
        const QStringList parts = inFlight.takeFirst().split('|');
        QVERIFY(recordResult(results, parts[1], parts[0], "Success"));
        ++resultsIn;
        const QString next = nextKey(results, parts[0]);
        if (!next.isEmpty()) {
            sent[parts[0]] << next;
            inFlight << parts[0] + "|" + next;
        }
        // The batch is complete exactly when no command is left under way. After the fifth result
        // p2 still owes "C.apk", so both sides are false; after the sixth both are true.
        QCOMPARE(allAnswered(results), inFlight.isEmpty());
    }
    // Two phones times three files. A key handed out twice or skipped would change this count.
    QCOMPARE(resultsIn, 6);
    for (const QString &uuid : phones)
        QCOMPARE(sent[uuid], (QStringList { "b.apk", "A.apk", "C.apk" }));
    for (const QList<PhoneResult> &records : results) {
        const Tally t = tally(records);
        QCOMPARE(t.done, 2);
        QCOMPARE(t.total, 2);
        QCOMPARE(t.failed, 0);
    }
}

void TestBatchAppRules::failuresAreTallied()
{
    Results results = startResults({ "x.apk" }, { "p1", "p2", "p3" });
    QCOMPARE(tally(results["x.apk"]).done, 0);
    // The shorter text without "or not init success" already counts as a failure.
    recordResult(results, "x.apk", "p2", "Not receive complete result");
    Tally t = tally(results["x.apk"]);
    QCOMPARE(t.done, 1);
    QCOMPARE(t.failed, 1);
    QVERIFY(!allAnswered(results));
    recordResult(results, "x.apk", "p1", "ok");
    recordResult(results, "x.apk", "p3", "Not receive complete result or not init success");
    // Failed phones count as done too: p1 is fine, p2 and p3 failed, which gives done 3, total 3
    // and failed 2.
    t = tally(results["x.apk"]);
    QCOMPARE(t.done, 3);
    QCOMPARE(t.total, 3);
    QCOMPARE(t.failed, 2);
    QVERIFY(allAnswered(results));
}

void TestBatchAppRules::unknownKeysAndPhones()
{
    Results results = startResults({ "a.apk", "b.apk" }, { "p1" });
    // False is returned for an unknown key only. A known key with an unknown phone returns true,
    // as the next call shows.
    QVERIFY(!recordResult(results, "z.apk", "p1", "ok"));
    // A stranger's result sets nothing, yet the walk still finds p1's next key.
    QVERIFY(recordResult(results, "a.apk", "stranger", "ok"));
    QCOMPARE(nextKey(results, "p1"), QString("a.apk"));
    QCOMPARE(nextKey(results, "stranger"), QString());
    QVERIFY(!allAnswered(results));
}

void TestBatchAppRules::positionsAgreeWithUuids()
{
    // The position is the phone's index in the list given to startResults(), so 0 is p1 and 1 is
    // p2.
    Results results = startResults({ "b", "a", "c" }, { "p1", "p2" });
    bool first = false;
    // The out parameter tells whether this was the phone's first answer for the key; a repeated
    // answer is accepted but reports false.
    QVERIFY(recordAt(results, "b", 1, "ok", &first));
    QVERIFY(first);
    QVERIFY(recordAt(results, "b", 1, "ok", &first));
    QVERIFY(!first);
    QCOMPARE(nextKeyAt(results, 1), nextKey(results, "p2"));
    QCOMPARE(nextKeyAt(results, 1), QString("a"));
    QCOMPARE(nextKeyAt(results, 0), QString("a"));
    // Position -1 acts like an unknown uuid: the known key still gives true, no first answer is
    // reported, and there is no next key.
    QVERIFY(recordAt(results, "a", -1, "ok", &first));
    QVERIFY(!first);
    QCOMPARE(nextKeyAt(results, -1), QString());
    QVERIFY(!recordAt(results, "z", 0, "ok", &first));
}

QTEST_GUILESS_MAIN(TestBatchAppRules)
#include "tst_batchapprules.moc"
