#pragma once

#include <QWidget>

// Filled in by its own work.
class FileManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FileManagerWidget(QWidget *parent);
};
