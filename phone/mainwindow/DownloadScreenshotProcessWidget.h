#pragma once

#include <QWidget>

// The ring laid over the Screenshot button while a screenshot arrives: an
// empty circle at 0, a pie filling clockwise from twelve o'clock up to the
// percentage, nothing at -1. Clicks pass through to the button.
class DownloadScreenshotProcessWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadScreenshotProcessWidget(QWidget *parent = nullptr);

    // Stores the value and repaints at once.
    void setProgress(int progress);
    int progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = -1;
};
