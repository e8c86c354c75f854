#pragma once

#include <QWidget>

// Filled in by its own work.
class AntifraudWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AntifraudWidget(QWidget *parent);

signals:
    void sig_closeWidget(bool);
};
