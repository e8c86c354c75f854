#pragma once

#include "devod_global.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// The border code (see RodeHitCode) under a point of a window of the given
// size: a band of 4 x scale on every side, corners winning over edges. With a
// bottom-right grip that corner is the grip's rectangle instead of the band,
// and it wins over every other direction. Directions not enabled never match.
DEVOD_EXPORT int borderHitTest(const QPoint &pos, const QSize &size, double scale, const QList<int> &enabled,
                               const std::optional<QRect> &bottomRightGrip = std::nullopt);

// The pointer's shape over the border with that code: across for the left and
// right edges, up and down for the top and bottom, slanting for the corners;
// the arrow elsewhere.
DEVOD_EXPORT Qt::CursorShape borderCursorShape(int hitCode);
