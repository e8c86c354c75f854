#pragma once

#include <QEvent>

// Posted to the main window when a download has been cancelled.
class DownloadCancelEvent : public QEvent
{
public:
    explicit DownloadCancelEvent(int eventType)
        : QEvent(QEvent::Type(eventType))
    {
    }
};
