/*
 * Runs a complete ping and pong exchange over loopback TCP in a thread driven by
 * EpollEventDispatcher, with timers active on the same loop. The main thread starts the worker,
 * hands it the whole scenario as one blocking call and checks the results once the worker has
 * ended. Those results come back through locals captured by reference.
 */
#include "agent/EpollEventDispatcher.h"
#include "TestWaits.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

// The agent thread's dispatcher: sockets and timers of a thread that runs on it.
class TestEpollEventDispatcher : public QObject
{
    Q_OBJECT

private slots:
    void socketsAndTimersShareTheLoop();
};

// A loopback exchange while a zero-interval timer keeps firing and a stopped
// timer stays quiet: neither starves the other, nothing hangs.
void TestEpollEventDispatcher::socketsAndTimersShareTheLoop()
{
    QThread thread;
    // Has to come before start(), because a running thread already has a dispatcher. QThread takes
    // ownership of the object.
    thread.setEventDispatcher(new EpollEventDispatcher);
    thread.start();
    std::atomic<int> spins{0};
    std::atomic<bool> stoppedFired{false};
    QByteArray answer;
    QObject context;
    context.moveToThread(&thread);
    // context lives in the worker, so the lambda and the objects it creates run there. The
    // blocking call keeps the captured locals alive until the lambda returns.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            QEventLoop loop;
            QTcpServer server;
            QVERIFY(server.listen(QHostAddress::LocalHost));
            connect(&server, &QTcpServer::newConnection, &server, [&server] {
                QTcpSocket *peer = server.nextPendingConnection();
                connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                    if (peer->readAll().contains("ping"))
                        peer->write("pong");
                });
            });
            QTimer spinner;
            spinner.setInterval(0);
            connect(&spinner, &QTimer::timeout, &spinner, [&spins] { ++spins; });
            spinner.start();
            QTimer stopped;
            connect(&stopped, &QTimer::timeout, &stopped, [&stoppedFired] { stoppedFired = true; });
            // Started and stopped before the loop runs, so a timeout here would mean the
            // dispatcher kept a removed timer.
            stopped.start(1);
            stopped.stop();
            QTcpSocket client;
            connect(&client, &QTcpSocket::connected, &client, [&client] { client.write("ping"); });
            connect(&client, &QTcpSocket::readyRead, &client, [&] {
                answer += client.readAll();
                if (answer == "pong" && spins > 100)
                    loop.quit();
            });
            // The spinner repeats the check because "pong" may arrive before the 101st spin, and
            // no further readyRead would then end the loop.
            connect(&spinner, &QTimer::timeout, &client, [&] {
                if (answer == "pong" && spins > 100)
                    loop.quit();
            });
            client.connectToHost(QHostAddress::LocalHost, server.serverPort());
            // Ends the loop if the exchange stalls; the comparisons after the thread has ended
            // then fail instead of the test hanging.
            QTimer::singleShot(TestWaits::channelLinked, &loop, &QEventLoop::quit);
            loop.exec();
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    QVERIFY(thread.wait(TestWaits::channelLinked));
    QCOMPARE(answer, QByteArray("pong"));
    QVERIFY(spins > 100);
    QVERIFY(!stoppedFired);
}

QTEST_GUILESS_MAIN(TestEpollEventDispatcher)
#include "tst_epolleventdispatcher.moc"
