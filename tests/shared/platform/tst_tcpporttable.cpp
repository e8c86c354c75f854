#include "platform/LinuxTcpPortTable.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Rows as the kernel writes them: listening (0A), established (01) and
// time-wait (06) all hold their local port.
const QByteArray kTcp =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:C350 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1 1 0 100 0 0 10 0\n"
    "   1: 0100007F:A7B7 0100007F:C910 06 00000000:00000000 03:00000643 00000000     0        0 0 3 0\n"
    "   2: 0A00020F:0016 0A000201:D431 01 00000000:00000000 02:0004F3B2 00000000     0        0 7 2 0 20 4 30 10 -1\n"
    "garbage\n"
    "   3: 0100007F:ZZZZ 00000000:0000 0A\n";
const QByteArray kTcp6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue\n"
    "   0: 00000000000000000000000000000000:C351 00000000000000000000000000000000:0000 0A 00000000:00000000\n"
    "   1: 00000000000000000000000001000000:C350 00000000000000000000000000000000:0000 0A 00000000:00000000\n";

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

// The machine's TCP ports as the ADB relay sees them when it looks for free
// ones.
class TestTcpPortTable : public QObject
{
    Q_OBJECT
private slots:
    void portsOfBothTablesInEveryState()
    {
        QCOMPARE(LinuxTcpPortTable::parseTable(kTcp), (QVector<quint16>{50000, 42935, 22}));
        QTemporaryDir proc;
        writeFile(proc.filePath("net/tcp"), kTcp);
        writeFile(proc.filePath("net/tcp6"), kTcp6);
        QCOMPARE(LinuxTcpPortTable(proc.path()).localPorts(), (QVector<quint16>{22, 42935, 50000, 50001}));

        // Without IPv6 only the IPv4 table is there; without either, nothing.
        QVERIFY(QFile::remove(proc.filePath("net/tcp6")));
        QCOMPARE(LinuxTcpPortTable(proc.path()).localPorts(), (QVector<quint16>{22, 42935, 50000}));
        QVERIFY(QFile::remove(proc.filePath("net/tcp")));
        QVERIFY(LinuxTcpPortTable(proc.path()).localPorts().isEmpty());
    }

    void theSystemsListenersAreSeen()
    {
        QTcpServer loopback;
        QVERIFY(loopback.listen(QHostAddress::LocalHost, 0));
        // Dual-stack: listed in tcp6 only, yet it holds the IPv4 port.
        QTcpServer dualStack;
        if (!dualStack.listen(QHostAddress::Any, 0))
            QSKIP("no IPv6 on this machine");
        const QVector<quint16> ports = LinuxTcpPortTable().localPorts();
        QVERIFY(ports.contains(loopback.serverPort()));
        QVERIFY(ports.contains(dualStack.serverPort()));
        QVERIFY(std::is_sorted(ports.cbegin(), ports.cend()));
    }
};

QTEST_GUILESS_MAIN(TestTcpPortTable)
#include "tst_tcpporttable.moc"
