/*
 * Compares what SoftwareInfo says about the running system with the same facts read here from
 * uname and /etc/os-release, then feeds fixed release strings to the Linux parser. The first test
 * adapts to its host, while the table gives the same answers everywhere.
 */
#include "config/SoftwareInfo.h"
#include "platform/LinuxSystemPlatform.h"

#include <QtTest>

#include <sys/utsname.h>

// The system's own facts, in a process of their own: SoftwareInfo keeps what
// it found first.
class TestSoftwareInfo : public QObject
{
    Q_OBJECT
private slots:
    void reportsRunningSystem();
    void kernelRelease_data();
    void kernelRelease();
};

void TestSoftwareInfo::reportsRunningSystem()
{
    utsname names {};
    QCOMPARE(uname(&names), 0);
    const QStringList release = QString::fromLatin1(names.release).split(QLatin1Char('.'));
    QVERIFY(release.size() >= 2);
    // Major times ten plus minor: 6.1.0 gives 61 and 5.15 gives 65. The expression cuts the minor
    // at its first non-digit, so the "8-rc3" of 6.8-rc3 counts as 8.
    const int expected
        = release.at(0).toInt() * 10 + QString(release.at(1)).remove(QRegularExpression("\\D.*")).toInt();
    auto *info = SoftwareInfo::getInstance();
    QCOMPARE(info->getWindowsVersion(), expected);
    QCOMPARE(info->getWindowsBit(), QByteArray(names.machine).contains("64") ? 64 : 32);

    const QString caption = info->getWindowsCaption();
    QVERIFY(!caption.isEmpty());
    QCOMPARE(caption, caption.trimmed());
    QFile osRelease("/etc/os-release");
    if (osRelease.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(osRelease.readAll());
        // Multiline mode lets the anchors match at a line inside the file, and the quotes around
        // the value are optional.
        const QRegularExpressionMatch pretty
            = QRegularExpression("^PRETTY_NAME=\"?([^\"\\n]*)\"?$", QRegularExpression::MultilineOption)
                  .match(text);
        if (pretty.hasMatch())
            QCOMPARE(caption, pretty.captured(1));
    }
}

void TestSoftwareInfo::kernelRelease_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::newRow("distribution") << "6.1.0-13-amd64" << true << 6 << 1 << 0;
    // Only three numbers are taken: the fourth part is dropped and build stays 90.
    QTest::newRow("four parts") << "5.15.90.1-microsoft-standard-WSL2" << true << 5 << 15 << 90;
    QTest::newRow("two parts") << "4.19" << true << 4 << 19 << 0;
    QTest::newRow("rc") << "6.8-rc3" << true << 6 << 8 << 0;
    QTest::newRow("garbage") << "unknown" << false << 0 << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0 << 0;
}

void TestSoftwareInfo::kernelRelease()
{
    QFETCH(QString, release);
    // The failing rows expect zeros too, so the parser must not leave a partial number behind.
    int major = 0, minor = 0, build = 0;
    QTEST(LinuxSystemPlatform::parseKernelRelease(release, &major, &minor, &build), "ok");
    QTEST(major, "major");
    QTEST(minor, "minor");
    QTEST(build, "build");
}

QTEST_GUILESS_MAIN(TestSoftwareInfo)
#include "tst_softwareinfo.moc"
