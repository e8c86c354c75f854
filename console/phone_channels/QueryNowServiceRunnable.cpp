/*
 * Sends a request that expects no data and takes the agent's close of the channel as its end.
 */
#include "phone_channels/QueryNowServiceRunnable.h"

QueryNowServiceRunnable::QueryNowServiceRunnable(QList<QByteArray> request)
    : ChannelRequestRunnable(QueryNowSocket, QueryNowSocket, "QueryNowService", std::move(request))
{
    m_waits.quickMode = false;
    m_waits.initPolls = 30;
    m_waits.reply = 10;
    m_state->onClose = [](ChannelRequestState &s) {
        if (s.finish())
            s.quit();
    };
}
