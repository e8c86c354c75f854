#pragma once

#include "config/DororOdirireConfigInfo.h"

#include <QList>
#include <QPoint>
#include <QRect>

// The arithmetic of the window arrangement, apart from the windows and the
// threads that move them. A work area is a screen's available geometry; its
// width and height are taken one larger than the area (the edges the layouts
// were designed around are exclusive), so a 1920-pixel area holds four
// 480-pixel columns.
namespace ArrangementGeometry {

struct Plan
{
    enum Kind { Cascade, Grid, GridSeparated, Invalid };
    Kind kind = Invalid;
    QPoint start; // cascade
    QPoint step; // cascade, absolute values
    int perRow = 4; // grids
    int gapX = 0; // separated grid
    int gapY = 0;
    int width = -1; // fixed size; height -1: the window keeps its aspect
    int height = -1;
};

Plan planFor(const DororOdirireConfigInfo &settings);

int areaWidth(const QRect &area);
int areaHeight(const QRect &area);

// The work areas' indexes ordered left to right.
QList<int> leftToRight(const QList<QRect> &areas);
// The area holding most of the frame, else the nearest; -1 without areas.
int areaForFrame(const QRect &frame, const QList<QRect> &areas);

QPoint cascadePosition(const QRect &area, const Plan &plan, int index);
bool cascadeOverBorder(const QRect &area, const QPoint &corner);

int columnWidth(const QRect &area, const Plan &plan);
int rowCount(int windows, int perRow);
// How many windows the row holds.
int rowSize(int windows, int perRow, int row);
// A grid cell whose window keeps its aspect: its row starts rowTop below the area's top.
QPoint gridPosition(const QRect &area, const Plan &plan, int column, int rowTop);
// The top of the next row, from the tallest window of this one.
int nextRowTop(const Plan &plan, int rowTop, int rowMax);
// A cell of the fixed-size grid; a window skipped in the row still takes its place.
QPoint fixedPosition(const QRect &area, const Plan &plan, int column, int row);
// Whether the row after `row` starts below the area.
bool rowOverBorder(const QRect &area, const Plan &plan, int row, int nextRowTop);

} // namespace ArrangementGeometry
