#pragma once

#include <QtGlobal>

// How the console lays out the phone windows; each field is the key of the
// same name in group "window-arrangement" of config.ini.
struct DororOdirireConfigInfo
{
    qint32 type = 0;
    qint32 autoSeparate = 0;
    qint32 autoSize = 0;
    qint32 vmPeerLine = 4;
    qint32 separateX = 4;
    qint32 separateY = 4;
    qint32 width = 180;
    qint32 height = 320;
    qint32 autoStart = 0;
    qint32 autoOffset = 0;
    qint32 startX = 0;
    qint32 startY = 0;
    qint32 offsetX = 40;
    qint32 offsetY = 40;
};
