#pragma once

#include <QMutex>

class PreviewItem;

// Lets callbacks on other threads reach a tile only while it lives: the tile
// clears the pointer under the mutex as it goes.
struct TileGuard
{
    QMutex mutex;
    PreviewItem *tile = nullptr;
};
