#pragma once

#include "channels/BoundedQueue.h"
#include "channels/ChannelServiceThread.h"

#include <QByteArray>

#include <functional>
#include <string>

using CommandReplyHandler = std::function<void(const QByteArray &reply)>;

// Runs shell commands on the phone, one channel per command: open, init
// handshake, write the command, collect the reply up to its end marker, hand
// it to the command's handler (on this service's thread), close.
class ShellCommandService : public ChannelServiceThread
{
    Q_OBJECT
public:
    // Longest command line, its "\n" included, that the agent reads whole.
    static constexpr int kMaxCommandLength = 4095;
    static const char kResultEnd[];
    static const char kIncomplete[];
    static const char kNotStarted[];

    // Whether a handler's bytes are one of the failure texts above rather
    // than the phone's answer.
    static bool isDeliveryFailure(const QByteArray &reply);

    // False, and nothing queued, when 999 wait or the command is too long.
    bool enqueue(const char *command, CommandReplyHandler handler);
    void stopService() override;

protected:
    ShellCommandService(const char *logName, SocketType kind);
    void run() override;

private:
    struct Request
    {
        std::string command;
        CommandReplyHandler handler;
    };
    struct Exchange;

    // False when the service is being stopped: the rest of the batch is dropped.
    bool runRequest(const Request &request);

    const SocketType m_kind;
    BoundedQueue<Request> m_queue;
};
