#pragma once

#include "platform/WindowStacking.h"

// Asks the window manager through Qt's window hints; how far it obeys (raising
// and focusing other programs' windows) is its own policy.
class DEVOD_EXPORT LinuxWindowStacking : public WindowStacking
{
public:
    bool isTopMost(const QWidget *window) const override;
    void setTopMost(QWidget *window, bool topMost) override;
    void bringToFront(QWidget *window) override;
};
