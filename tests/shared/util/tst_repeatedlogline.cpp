#include "util/RepeatedLogLine.h"

#include <QtTest>

class TestRepeatedLogLine : public QObject
{
    Q_OBJECT
private slots:
    void floodsAreCountedNotRepeated();
    void aBurstsCountIsWrittenAtTheWindowsEnd();
};

void TestRepeatedLogLine::floodsAreCountedNotRepeated()
{
    RepeatedLogLine line(1000);
    qint64 now = 0;
    QStringList written;
    line.setClock([&now] { return now; });
    line.setSink([&written](const QString &text) { written << text; });

    for (int i = 0; i < 50000; ++i)
        line.log(QStringLiteral("resend %1").arg(i));
    QCOMPARE(written, QStringList { "resend 0" });

    now = 999;
    line.log(QStringLiteral("still inside"));
    QCOMPARE(written.size(), 1);

    now = 1000;
    line.log(QStringLiteral("next second"));
    QCOMPARE(written.last(), QStringLiteral("next second (and 50000 like it before, not written)"));

    // The count starts again; a quiet line carries none.
    now = 5000;
    line.log(QStringLiteral("alone"));
    QCOMPARE(written.last(), QStringLiteral("alone"));
    QCOMPARE(written.size(), 3);
}

// A burst that stops inside the window used to keep its count until the next
// burst, which may never come: the log said one refusal where there were
// millions.
void TestRepeatedLogLine::aBurstsCountIsWrittenAtTheWindowsEnd()
{
    RepeatedLogLine line(10000);
    qint64 now = 0;
    QStringList written;
    line.setClock([&now] { return now; });
    line.setSink([&written](const QString &text) { written << text; });

    // Nothing held back: nothing to flush.
    QCOMPARE(line.log(QStringLiteral("refused 1")), -1);
    QCOMPARE(line.flush(), -1);
    QCOMPARE(written, QStringList { "refused 1" });

    // The first line held back asks for a flush at the window's end; the
    // others ask for nothing more.
    now = 2500;
    QCOMPARE(line.log(QStringLiteral("refused 2")), 7500);
    for (int i = 3; i <= 100000; ++i)
        QCOMPARE(line.log(QStringLiteral("refused %1").arg(i)), -1);
    // Too early: how long is left.
    now = 9000;
    QCOMPARE(line.flush(), 1000);
    QCOMPARE(written.size(), 1);

    now = 10000;
    QCOMPARE(line.flush(), -1);
    QCOMPARE(written.last(), QStringLiteral("refused 100000 (and 99998 like it before, not written)"));
    // Written once, and the flush began a window of its own.
    QCOMPARE(line.flush(), -1);
    now = 12000;
    QCOMPARE(line.log(QStringLiteral("again")), 8000);
    now = 20000;
    QCOMPARE(line.flush(), -1);
    QCOMPARE(written.last(), QStringLiteral("again"));
    QCOMPARE(written.size(), 3);
}

QTEST_APPLESS_MAIN(TestRepeatedLogLine)
#include "tst_repeatedlogline.moc"
