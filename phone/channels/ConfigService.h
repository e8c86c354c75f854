#pragma once

#include "channels/RequestChannelService.h"

#include <QJsonValue>

#include <functional>

// Reads one setting of the phone per request over a settings channel.
class ConfigService : public RequestChannelService
{
    Q_OBJECT
public:
    using ConfigCallback = std::function<void(const QJsonValue &result)>;

    // The longest request text the agent reads.
    static constexpr int kMaxRequestLength = 4095;

    static ConfigService *getInstance();

    // The compact request {"op":"get",<name>:<value>}, members sorted by key.
    static QByteArray requestText(const QString &name, const QString &value);

    // Queues the request; the callback gets the answer's "result" once, on a
    // receive thread, as soon as the gathered answer parses (null when it has
    // none). No call back when the answer does not come in time or the
    // channel fails. False, and nothing queued, when 999 wait.
    bool getConfig(const QString &name, const QString &value, ConfigCallback callback);

protected:
    ConfigService();
    void run() override;
    void closeQueue() override { m_queue.close(); }

private:
    struct Request
    {
        QByteArray text;
        ConfigCallback callback;
    };

    bool runRequest(const Request &request);

    BoundedQueue<Request> m_queue;
};
