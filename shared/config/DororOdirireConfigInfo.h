/*
 * Holds one window arrangement as plain numbers, with starting values taken from the key table so
 * that the defaults are stated in one place. DororOdirireConfig copies the fields to and from
 * config.ini through its own table, so a new field needs an entry there as well as a key.
 */
#pragma once

#include "config/ConfigKeys.h"

#include <QtGlobal>

// How the console lays out the phone windows; each field is the key of the
// same name in group "window-arrangement" of config.ini.
struct DororOdirireConfigInfo
{
    // A new record therefore holds, for example, width 180, height 320 and offsets of 40.
    qint32 type = qint32(ConfigKeys::WindowArrangement::type.number);
    qint32 autoSeparate = qint32(ConfigKeys::WindowArrangement::autoSeparate.number);
    qint32 autoSize = qint32(ConfigKeys::WindowArrangement::autoSize.number);
    qint32 vmPeerLine = qint32(ConfigKeys::WindowArrangement::vmPeerLine.number);
    qint32 separateX = qint32(ConfigKeys::WindowArrangement::separateX.number);
    qint32 separateY = qint32(ConfigKeys::WindowArrangement::separateY.number);
    qint32 width = qint32(ConfigKeys::WindowArrangement::width.number);
    qint32 height = qint32(ConfigKeys::WindowArrangement::height.number);
    qint32 autoStart = qint32(ConfigKeys::WindowArrangement::autoStart.number);
    qint32 autoOffset = qint32(ConfigKeys::WindowArrangement::autoOffset.number);
    qint32 startX = qint32(ConfigKeys::WindowArrangement::startX.number);
    qint32 startY = qint32(ConfigKeys::WindowArrangement::startY.number);
    qint32 offsetX = qint32(ConfigKeys::WindowArrangement::offsetX.number);
    qint32 offsetY = qint32(ConfigKeys::WindowArrangement::offsetY.number);
};
