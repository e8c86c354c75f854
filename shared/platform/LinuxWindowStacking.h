#pragma once

#include "platform/WindowStacking.h"

#include <QMutex>

struct xcb_connection_t;

// Asks the window manager through Qt's window hints; how far it obeys (raising
// and focusing other programs' windows) is its own policy. Where a window is
// shown it asks the X server, over a connection of its own.
class DEVOD_EXPORT LinuxWindowStacking : public WindowStacking
{
public:
    LinuxWindowStacking();
    ~LinuxWindowStacking() override;
    LinuxWindowStacking(const LinuxWindowStacking &) = delete;
    LinuxWindowStacking &operator=(const LinuxWindowStacking &) = delete;

    bool isTopMost(const QWidget *window) const override;
    void setTopMost(QWidget *window, bool topMost) override;
    void bringToFront(QWidget *window) override;
    QPoint shownPosition(const QWidget *window) const override;

private:
    mutable QMutex m_mutex;
    mutable xcb_connection_t *m_connection = nullptr;
    mutable quint32 m_root = 0;
};
