#include "platform/LinuxForegroundWindow.h"

#include <QApplication>

qint64 LinuxForegroundWindow::processId() const
{
    // Qt makes the new window the active one before the old one hears of its
    // deactivation, so a move between own windows reads as our own process.
    return QApplication::activeWindow() ? QCoreApplication::applicationPid() : 0;
}
