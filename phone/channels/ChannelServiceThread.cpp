#include "channels/ChannelServiceThread.h"

#include <QDebug>

ChannelServiceThread::ChannelServiceThread(const char *name, QObject *parent)
    : QThread(parent)
    , m_name(QLatin1String(name))
{
}

void ChannelServiceThread::startService()
{
    if (isRunning())
        return;
    m_running = true;
    qDebug().noquote() << m_name + QStringLiteral(": started");
    start(QThread::InheritPriority);
}

void ChannelServiceThread::stopService()
{
    m_running = false;
    qDebug().noquote() << m_name + QStringLiteral(": stopped");
    quit();
}

void ChannelServiceThread::run()
{
    exec();
}

void ChannelServiceThread::deleteWhenFinished()
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}
