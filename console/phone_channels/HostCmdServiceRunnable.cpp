#include "phone_channels/HostCmdServiceRunnable.h"

HostCmdServiceRunnable::HostCmdServiceRunnable(int pool, QList<QByteArray> request, Callback callback)
    : CommandServiceRunnable(pool, HostCmdSocket, "HostCmdService", std::move(request), callback)
{
    // A factory reset keeps the host busy before it answers, synchronisation or not.
    if (m_write.trimmed() == "factory_reset")
        m_waits.connect = m_waits.connectQuick = 30;
    m_waits.reply = 10;
    m_state->onTimeout = [callback](ChannelRequestState &s) {
        if (s.finish() && callback)
            callback("Timeout");
    };
}
