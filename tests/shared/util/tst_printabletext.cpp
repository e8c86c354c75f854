#include "util/PrintableText.h"

#include <QtTest>

// What another program answered, before it reaches a terminal.
class TestPrintableText : public QObject
{
    Q_OBJECT
private slots:
    void controlsAreDropped_data();
    void controlsAreDropped();
};

void TestPrintableText::controlsAreDropped_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("printed");
    QTest::newRow("plain lines and tabs") << QByteArray("a\tb\nc\n") << QByteArray("a\tb\nc\n");
    QTest::newRow("window title") << QByteArray("\x1b]0;root@host\x07ok") << QByteArray("]0;root@hostok");
    QTest::newRow("clear screen, cursor home") << QByteArray("\x1b[2J\x1b[Hok") << QByteArray("[2J[Hok");
    // A line rewritten in place would hide what came before it.
    QTest::newRow("carriage returns") << QByteArray("safe\rPassword: \r\nnext") << QByteArray("safePassword: \nnext");
    QTest::newRow("backspace, bell, DEL, NUL")
        << QByteArray("a\bb\ac\x7f" "d\0e", 9) << QByteArray("abcde");
    // C1 controls: the one-character CSI, as UTF-8 and as a lone byte.
    QTest::newRow("C1 in UTF-8") << QByteArray("a\xc2\x9b" "2Jb") << QByteArray("a2Jb");
    QTest::newRow("lone high byte") << QByteArray("a\x9b" "b") << QByteArray("a\xef\xbf\xbd" "b");
    QTest::newRow("letters past ASCII") << QByteArray("caf\xc3\xa9 \xe6\x89\x8b\xe6\x9c\xba")
                                        << QByteArray("caf\xc3\xa9 \xe6\x89\x8b\xe6\x9c\xba");
}

void TestPrintableText::controlsAreDropped()
{
    QFETCH(QByteArray, answer);
    QTEST(printableText(answer), "printed");
}

QTEST_APPLESS_MAIN(TestPrintableText)
#include "tst_printabletext.moc"
