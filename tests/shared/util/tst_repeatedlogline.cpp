#include "util/RepeatedLogLine.h"

#include <QtTest>

class TestRepeatedLogLine : public QObject
{
    Q_OBJECT
private slots:
    void floodsAreCountedNotRepeated();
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

QTEST_APPLESS_MAIN(TestRepeatedLogLine)
#include "tst_repeatedlogline.moc"
