#include "messages/MsgPlayWindow.h"

MsgPlayWindow::MsgPlayWindow(QWidget *parent)
    : QWidget(parent)
{
}

bool MsgPlayWindow::isPlaying() const
{
    return false;
}

void MsgPlayWindow::play() { }
