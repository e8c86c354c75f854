#include "cloud_files/FileManagerWidget.h"

FileManagerWidget::FileManagerWidget(QWidget *parent)
    : QWidget(parent)
{
}
