/*
 * Runs one window question off the caller's thread and waits for its answer; the ClientManager
 * must outlive the run.
 */
#include "windowlink/AutoScaleWindowThread.h"

#include "windowlink/ClientManager.h"

AutoScaleWindowThread::AutoScaleWindowThread(ClientManager *link, const QString &uuid, int width, int height,
                                             int x, int y)
    : m_link(link)
    , uuid(uuid)
    , width(width)
    , height(height)
    , x(x)
    , y(y)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void AutoScaleWindowThread::run()
{
    // Passed by reference: pushWindowGeometry overwrites it only when the window was asked.
    int finalHeight = height;
    m_link->pushWindowGeometry(uuid, width, finalHeight, x, y);
    if (!cancelled)
        emit sclaeFinished(finalHeight);
}
