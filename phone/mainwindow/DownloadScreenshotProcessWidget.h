#pragma once

#include <QWidget>

// The progress shown inside the Screenshot button while a screenshot is
// fetched. Minimal until screenshots are built: an empty, hidden area.
class DownloadScreenshotProcessWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadScreenshotProcessWidget(QWidget *parent = nullptr);
};
