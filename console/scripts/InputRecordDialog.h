#pragma once

#include <QWidget>

// Filled in by its own work.
class InputRecordDialog : public QWidget
{
    Q_OBJECT
public:
    explicit InputRecordDialog(QWidget *parent);

    void reloadAndShow();
};
