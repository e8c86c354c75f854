#pragma once

#include <QEvent>
#include <QString>

// Posted to the main window when a download's file is complete.
class DownloadEvent : public QEvent
{
public:
    DownloadEvent(int eventType, const QString &filePath)
        : QEvent(QEvent::Type(eventType))
        , filePath(filePath)
    {
    }

    QString filePath;
};
