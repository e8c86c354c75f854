#include "phone_channels/FileManageServiceRunnable.h"

namespace {
// The agent ends the answer by closing; this bounds a phone that never does.
constexpr int kAnswerLimitSeconds = 60;
} // namespace

FileManageServiceRunnable::FileManageServiceRunnable(QList<QByteArray> request, Callback callback)
    : ChannelRequestRunnable(FileManagerSocket, FileManagerSocket, "FileManagerService", request,
                             QVariantList { request.value(4).toInt(), QString::fromUtf8(request.value(5)),
                                            request.value(6).toInt() })
{
    // A synchronisation shortens only the wait for the connection.
    m_waits.connect = 15;
    m_waits.connectQuick = 3;
    m_waits.initPolls = 300;
    m_waits.initPollsQuick = 300;
    m_waits.reply = kAnswerLimitSeconds;
    m_waits.replyQuick = kAnswerLimitSeconds;
    m_state->onData = [](ChannelRequestState &s, const QByteArray &data) {
        if (s.finished)
            return;
        QMutexLocker lock(&s.mutex);
        s.buffer += data;
    };
    m_state->onClose = [callback](ChannelRequestState &s) {
        if (!s.finish())
            return;
        QByteArray answer;
        {
            QMutexLocker lock(&s.mutex);
            answer = s.buffer;
        }
        if (callback)
            callback(answer);
        s.quit();
    };
}
