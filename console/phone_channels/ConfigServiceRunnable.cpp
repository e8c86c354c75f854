/*
 * Gathers the reply to a settings query in the channel's state until it parses as JSON, then hands
 * its "result" value to the callback.
 */
#include "phone_channels/ConfigServiceRunnable.h"

#include <QJsonDocument>
#include <QJsonObject>

ConfigServiceRunnable::ConfigServiceRunnable(QList<QByteArray> request, Callback callback)
    : ChannelRequestRunnable(ConfigSocket, ConfigSocket, "ConfigService", std::move(request))
{
    m_write = m_request.value(4);
    m_waits.reply = 10;
    m_state->onData = [callback](ChannelRequestState &s, const QByteArray &data) {
        if (s.finished)
            return;
        QJsonValue result;
        {
            QMutexLocker lock(&s.mutex);
            s.buffer += data;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(s.buffer, &error);
            // A parse error is read as an answer still on its way: {"result":1 fails, and the
            // slice that brings the closing brace completes it.
            if (error.error != QJsonParseError::NoError)
                return;
            result = document.object().value(QStringLiteral("result"));
        }
        if (!s.finish())
            return;
        if (callback)
            callback(result);
        s.quit();
    };
    m_state->onClose = [](ChannelRequestState &s) { s.finish(); };
}
