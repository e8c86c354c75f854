/*
 * Makes the panel visible before calling onShow, and calls onHide before hiding it.
 */
#include "keymap/SideFrame.h"

SideFrame::SideFrame(QWidget *parent)
    : QFrame(parent)
{
}

void SideFrame::setVisible(bool visible)
{
    if (visible) {
        QFrame::setVisible(true);
        onShow();
    } else {
        onHide();
        QFrame::setVisible(false);
    }
}
