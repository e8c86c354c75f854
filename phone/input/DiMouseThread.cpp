#include "input/DiMouseThread.h"

DiMouseThread *DiMouseThread::getInstance()
{
    static DiMouseThread *instance = new DiMouseThread;
    return instance;
}

void DiMouseThread::stop()
{
    quit();
}

void DiMouseThread::run()
{
    exec();
}
