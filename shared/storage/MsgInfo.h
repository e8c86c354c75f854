#pragma once

#include <QString>

// One stored service message; its owner's name travels beside it.
struct MsgInfo
{
    QString newsid;
    QString title;
    QString body;
    QString linkurl;
    QString datetime;
    QString enddate;
    qint32 showTimes = 0;
    qint32 hasShown = 0;
    bool hasRead = false;
    bool isDeleted = false;
    bool status = false;
    qint32 displaytime = 0;
};
