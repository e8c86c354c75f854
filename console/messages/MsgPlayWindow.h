#pragma once

#include <QWidget>

// Filled in by its own work.
class MsgPlayWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MsgPlayWindow(QWidget *parent);

    bool isPlaying() const;
    void play();

signals:
    void showMsg(bool bShow);
};
