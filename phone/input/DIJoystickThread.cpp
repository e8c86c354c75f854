#include "input/DIJoystickThread.h"

DIJoystickThread *DIJoystickThread::getInstance()
{
    static DIJoystickThread *instance = new DIJoystickThread;
    return instance;
}

void DIJoystickThread::stop()
{
    quit();
}

void DIJoystickThread::run()
{
    exec();
}

void DIJoystickThread::rescanDevices()
{
}
