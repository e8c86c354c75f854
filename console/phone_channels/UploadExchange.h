#pragma once

#include "phone_channels/UploadFileService.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>

class AbstractSocketItem;

// One upload over the upload channel, whoever drives it: hashes the file,
// opens the channel, asks the agent where to start (resume mode 3, falling
// back once to a fresh upload), sends the file in 4 KiB blocks and reports
// through the callback. Every run ends with exactly one closing report: a
// final one (current and total 0; "query", "large", "break", or the reply
// text) or a failure (-1 no connection, -2 no usable answer or a refused
// init, -3 the file could not be read). Runs on the caller's thread; the
// driver says how a cancel is seen and arms the end waits.
class UploadExchange
{
public:
    static constexpr int HashBlockSize = 262144;
    static constexpr int SendBlockSize = 4096;
    static constexpr qint64 Unreadable = -3;

    struct Driver
    {
        // Whether the user stopped this file; consumes the request.
        std::function<bool()> takeCancelled;
        // A broken channel stops the sending at its next block: mark that,
        // then run the report, both before the sender can look again.
        std::function<void(const std::function<void()> &report)> markBroken;
        // Called once the run is over when a break marked it.
        std::function<void()> clearBroken;
        // Countdown of the end waits; the driver calls timeout() when it ends.
        std::function<void(int seconds)> armTimeout;
        std::function<void()> disarmTimeout;
    };

    // params: access token, uuid, address, port, file path (UTF-8), mode, kind.
    UploadExchange(QList<QByteArray> params, UploadCallback callback, int connectSeconds, Driver driver);
    ~UploadExchange();

    void run();
    // The armed countdown ran out; any thread.
    void timeout();
    // Ends every wait and the sending at once (shut-down); any thread.
    void abort();

    QString path() const;

    // Connect time-out in seconds, read on the GUI thread when an upload is
    // handed to its driver: 10 while a phone window leads a synchronisation
    // (its followers wait for the uploads), else 50.
    static int connectSeconds();

    // Tests shorten the 100 ms between polls of the agent's answers.
    static void setPollInterval(int msecs);

    struct State;

private:
    AbstractSocketItem *openChannel(int mode, const QString &digest);
    void attach(AbstractSocketItem *item, bool fallback);
    void closeChannel(AbstractSocketItem *item);
    bool waitForInit(AbstractSocketItem *item);
    void waitForEnd(int seconds);
    void exchange(AbstractSocketItem *item, int mode, const QString &digest);
    void sendFile(AbstractSocketItem *item, qint64 offset);

    QList<QByteArray> m_params;
    int m_connectSeconds;
    Driver m_driver;
    std::shared_ptr<State> m_state;
    QList<QMetaObject::Connection> m_channelHandlers;
};
