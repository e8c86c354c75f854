#pragma once

#include "devod_global.h"

#include <QPixmap>
#include <QSize>

// Nine-patch stretch: the corners keep their size, the edges stretch along
// their side and the centre both ways, so a framed image fits any size.
DEVOD_EXPORT QPixmap stretchPixmap(int left, int top, int right, int bottom, const QPixmap &source,
                                   const QSize &size);
