/*
 * Checks two steps that turn console text into window commands. lookupWindowCommand maps a list of
 * tokens to a number and an error text, and the table of rows fixes the number for each word and
 * the tokens it needs. ConsolePushStream gathers raw reads, cuts them at the end marker and splits
 * each push into such tokens. The stream keeps unfinished bytes between reads, so its tests feed
 * reads in order and count what comes out after each one.
 */
#include "startup/ConsolePushStream.h"
#include "LinkMarkers.h"
#include "startup/WindowCommands.h"

#include <QtTest>

// The window command table and how the push channel is cut into commands.
class TestWindowCommands : public QObject
{
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void pushesAreCutAtTheMarker_data();
    void pushesAreCutAtTheMarker();
    void pushWithoutMarkerIsBoundedAndDropped();
};

void TestWindowCommands::lookup_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");

    // An unknown word and a wrong token count both give 13, so only the text tells them apart. An
    // empty token list is the exception with 0.
    const QString unknown = QStringLiteral("ERROR: unknown command.");
    const QString count = QStringLiteral("ERROR: parameter number cannot match.");
    QTest::newRow("no tokens") << QStringList() << 0 << unknown;
    QTest::newRow("capitals") << QStringList{"ACTIVATEWINDOW"} << 2 << QString();
    QTest::newRow("closevorn") << QStringList{"closevorn"} << 3 << QString();
    QTest::newRow("syncuuid alone") << QStringList{"syncuuid"} << 13 << count;
    QTest::newRow("syncuuid") << QStringList{"syncuuid", "a;b"} << 4 << QString();
    QTest::newRow("triggerbosskey") << QStringList{"triggerbosskey", "0"} << 6 << QString();
    QTest::newRow("updateshortcut") << QStringList{"updateshortcut"} << 7 << QString();
    QTest::newRow("gethwnd extra tokens") << QStringList{"gethwnd", "x", "y"} << 8 << QString();
    // The word itself counts as a token: four numbers make five tokens, so three numbers fall one
    // short.
    QTest::newRow("setwindowgeometry four") << QStringList{"setwindowgeometry", "1", "2", "3"} << 13 << count;
    QTest::newRow("setwindowgeometry five") << QStringList{"SetWindowGeometry", "1", "2", "3", "4"} << 9 << QString();
    QTest::newRow("savewindowpos") << QStringList{"savewindowpos"} << 10 << QString();
    QTest::newRow("updatewebrtc") << QStringList{"updatewebrtc", "ws://h"} << 11 << QString();
    QTest::newRow("getuuid") << QStringList{"getuuid"} << 12 << QString();
    QTest::newRow("getwindowrect") << QStringList{"GetWindowRect"} << 14 << QString();
    QTest::newRow("restorewindow") << QStringList{"restorewindow"} << 15 << QString();
    QTest::newRow("placewindow one number") << QStringList{"placewindow", "10"} << 13 << count;
    QTest::newRow("placewindow") << QStringList{"placewindow", "10", "20"} << 16 << QString();
    QTest::newRow("the console's feature") << QStringList{"feature", "3"} << 13 << unknown;
    QTest::newRow("empty word") << QStringList{""} << 13 << unknown;
}

void TestWindowCommands::lookup()
{
    QFETCH(QStringList, tokens);
    QFETCH(int, code);
    QFETCH(QString, error);
    // The text starts out filled, so a lookup that succeeds without clearing it fails the
    // comparison with the empty string.
    QString text = QStringLiteral("left from before");
    QCOMPARE(lookupWindowCommand(&text, tokens), code);
    QCOMPARE(text, error);
}

void TestWindowCommands::pushesAreCutAtTheMarker_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QList<int>>("servedAfterRead");
    QTest::addColumn<QStringList>("pushes");

    const QByteArray &end = LinkMarkers::kAnswerEnd;
    // The first read completes two pushes and leaves "gethw" waiting; the second adds "nd" and the
    // marker, which completes the third.
    QTest::newRow("two whole and a part in one read")
        << QList<QByteArray>{"getuuid" + end + "savewindowpos" + end + "gethw", "nd" + end} << QList<int>{2, 1}
        << QStringList{"getuuid", "savewindowpos", "gethwnd"};
    QTest::newRow("split across reads, marker too")
        << QList<QByteArray>{"setwindowgeometry##1##", "2##3##4## CONSOLE COM", "MAND END ##\n"} << QList<int>{0, 0, 1}
        << QStringList{"setwindowgeometry|1|2|3|4"};
    // The marker at the very start closes an empty push, which is not served. "syncuuid####"
    // splits into the word and two empty fields, shown as "syncuuid||".
    QTest::newRow("empty fields kept, empty pushes left out")
        << QList<QByteArray>{end + "syncuuid####" + end} << QList<int>{1} << QStringList{"syncuuid||"};
    // The zero byte is added as an array of its own, since a string literal would end there. The
    // gethwnd behind it is lost although its marker is complete.
    QTest::newRow("a read ends at its zero byte")
        << QList<QByteArray>{QByteArray("getuuid") + end + QByteArray(1, '\0') + "gethwnd" + end} << QList<int>{1}
        << QStringList{"getuuid"};
    // The two bytes c3 a9 form one character, so text may be decoded only once the push is whole;
    // decoding read by read would spoil it.
    QTest::newRow("a character split over reads")
        << QList<QByteArray>{"updatewebrtc##ws://\xc3", "\xa9" + end} << QList<int>{0, 1}
        << QStringList{QString::fromUtf8("updatewebrtc|ws://\xc3\xa9")};
}

void TestWindowCommands::pushesAreCutAtTheMarker()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QList<int>, servedAfterRead);
    QFETCH(QStringList, pushes);
    ConsolePushStream stream;
    QStringList served;
    for (int i = 0; i < reads.size(); ++i) {
        const QList<QStringList> got = stream.append(reads.at(i));
        // Counting after each read catches a push that is served too early or too late, which the
        // joined list at the end would not show.
        QCOMPARE(got.size(), servedAfterRead.at(i));
        for (const QStringList &tokens : got)
            served << tokens.join(QLatin1Char('|'));
    }
    QCOMPARE(served, pushes);
}

void TestWindowCommands::pushWithoutMarkerIsBoundedAndDropped()
{
    ConsolePushStream stream;
    const QByteArray &end = LinkMarkers::kAnswerEnd;
    // Forty reads of 4096 bytes make 163840 bytes without a marker.
    const QByteArray flood(4096, 'x');
    for (int i = 0; i < 40; ++i) {
        QVERIFY(stream.append(flood).isEmpty());
        // The limit may be exceeded by one read at most, however long the flood lasts.
        QVERIFY(stream.pendingSize() <= ConsolePushStream::maxPending + flood.size());
    }
    // The rest of the flood up to its marker goes with it; the next push is served.
    QVERIFY(stream.append("tail of the flood" + end).isEmpty());
    const QList<QStringList> next = stream.append("getuuid" + end);
    QCOMPARE(next.size(), 1);
    QCOMPARE(next.first(), QStringList{"getuuid"});
    // Nothing of the flood or of the served push may remain in the buffer.
    QCOMPARE(stream.pendingSize(), 0);
}

QTEST_GUILESS_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
