/*
 * Gives a service its thread and opens its channels. Starting and stopping go through atomic
 * flags: stopService sets them and asks the event loop to quit without waiting, so an overridden
 * run with a loop of its own has to watch m_running.
 */
#include "channels/ChannelServiceThread.h"

#include "channels/SocketFactory.h"
#include "config/VMInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

ChannelServiceThread::ChannelServiceThread(const char *name, QObject *parent)
    : QThread(parent)
    , m_name(QLatin1String(name))
{
}

void ChannelServiceThread::startService()
{
    if (isRunning())
        return;
    // Set before start, because the new thread may test the flag at once and would otherwise end
    // its loop.
    m_running = true;
    qDebug().noquote() << m_name + QStringLiteral(": started");
    start(QThread::InheritPriority);
}

void ChannelServiceThread::stopService()
{
    m_running = false;
    m_stopping = true;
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

AbstractSocketItem *ChannelServiceThread::createPhoneChannel(SocketType kind, const QVariant &extra)
{
    VMInfo *info = VMInfo::get();
    if (!info)
        return nullptr;
    return createSocket(kind, getVmUuid(), info->token, QString::fromLatin1(info->ip), info->port, nullptr, extra);
}

AbstractSocketItem *ChannelServiceThread::createDummyChannel(SocketType kind, const QVariant &extra)
{
    VMInfo *info = VMInfo::get();
    if (!info)
        return nullptr;
    return createSocket(kind, getDummyUuid(), info->token, QString::fromLatin1(info->dummyip), info->dummyport, nullptr,
                        extra);
}

void ChannelServiceThread::sleepWhileRunning(int ms) const
{
    QElapsedTimer clock;
    clock.start();
    while (m_running) {
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return;
        // Slices of at most 20 ms bound how late a stop is noticed: 50 ms becomes sleeps of about
        // 20, 20 and 10.
        QThread::msleep(unsigned(qMin<qint64>(left, 20)));
    }
}

void ChannelServiceThread::flushDeferredDeletes()
{
    // A null receiver means the objects living in the calling thread, so this has to run on the
    // thread that owns the channels.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
