#include "video/RtcSession.h"

#include <QDebug>

void startRtcSession()
{
    qDebug() << "startRtcSession: no video library";
}
