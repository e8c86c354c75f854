#pragma once

#include <QEvent>

// Posted to the main window with each progress report of a download.
class DownloadingEvent : public QEvent
{
public:
    DownloadingEvent(int eventType, qint64 bytesReceived, qint64 bytesTotal)
        : QEvent(QEvent::Type(eventType))
        , bytesReceived(bytesReceived)
        , bytesTotal(bytesTotal)
    {
    }

    qint64 bytesReceived;
    qint64 bytesTotal;
};
