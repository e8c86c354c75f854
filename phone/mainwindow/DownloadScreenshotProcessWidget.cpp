#include "mainwindow/DownloadScreenshotProcessWidget.h"

DownloadScreenshotProcessWidget::DownloadScreenshotProcessWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}
