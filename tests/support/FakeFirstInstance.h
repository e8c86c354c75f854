#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// A first instance for a second start to meet: it listens at a socket path,
// takes one connection and answers it with a flood of bytes (until floodLimit
// were sent), with one byte every trickleMs until the second start hangs up,
// or, playing by the rules, with `answer` once the request ended (its sender
// closed its write side; with afterRequestEnd false, once its first bytes
// came, as a phone window's second start waits with its side open) and then
// closes; a connection that ends without a byte is no request, and the next
// one is taken. stop() ends any of them. Serves on a thread of its own.
class FakeFirstInstance
{
public:
    enum Mode { Flood, Trickle, Answer };

    FakeFirstInstance(const QString &socketPath, Mode mode, qint64 floodLimit = 64 * 1024 * 1024,
                      int trickleMs = 150);
    FakeFirstInstance(const QString &socketPath, const QByteArray &answer, bool afterRequestEnd = true);
    ~FakeFirstInstance();
    FakeFirstInstance(const FakeFirstInstance &) = delete;
    FakeFirstInstance &operator=(const FakeFirstInstance &) = delete;

    bool isListening() const { return m_listener >= 0; }
    // Ends the answer and the connection; waits for the thread.
    void stop();
    // The second start closed its end while being answered.
    bool peerHungUp() const { return m_hungUp; }
    qint64 bytesSent() const { return m_sent; }
    // What the connection asked, as far as it was read (Answer mode).
    QByteArray request() const;

private:
    void listen();
    void serve();
    // False once the peer is gone or stop() was called.
    bool sendAll(int connection, const char *bytes, qint64 size);
    // False when stop() came first.
    bool readRequest(int connection, bool untilEnd);

    QString m_path;
    Mode m_mode;
    qint64 m_floodLimit;
    int m_trickleMs;
    QByteArray m_answer;
    bool m_afterRequestEnd = true;
    int m_listener = -1;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_hungUp{false};
    std::atomic<qint64> m_sent{0};
    mutable std::mutex m_requestMutex;
    QByteArray m_request;
    std::thread m_thread;
};
