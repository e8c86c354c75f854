/*
 * Stateless arithmetic: planFor turns the settings into a Plan, and the other functions turn that
 * plan and a work area into window positions. In a grid whose windows keep their aspect, the row
 * top is carried along, from nextRowTop into the next gridPosition. With a fixed size,
 * fixedPosition gets the top from the row number alone.
 */
#include "windowlink/ArrangementGeometry.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace ArrangementGeometry {

namespace {
constexpr int kDefaultCascadeStep = 20;
constexpr int kDefaultPerRow = 4;
} // namespace

Plan planFor(const DororOdirireConfigInfo &settings)
{
    Plan plan;
    // config.ini is the user's to edit: a row of no windows would divide by zero.
    plan.perRow = settings.vmPeerLine >= 1 ? settings.vmPeerLine : kDefaultPerRow;
    if (settings.type == 1) {
        plan.kind = Plan::Cascade;
        plan.start = settings.autoStart != 0 ? QPoint(settings.startX, settings.startY) : QPoint(0, 0);
        plan.step = settings.autoOffset != 0 ? QPoint(std::abs(settings.offsetX), std::abs(settings.offsetY))
                                             : QPoint(kDefaultCascadeStep, kDefaultCascadeStep);
        return plan;
    }
    // A type other than 0 or 1 leaves the kind Invalid.
    if (settings.type != 0)
        return plan;
    if (settings.autoSeparate == 0 && settings.autoSize == 0) {
        plan.kind = Plan::Grid;
        return plan;
    }
    plan.kind = Plan::GridSeparated;
    // Gap and size are switched separately: without the first the gaps stay 0, without the second
    // width and height stay -1.
    if (settings.autoSeparate != 0) {
        plan.gapX = settings.separateX;
        plan.gapY = settings.separateY;
    }
    if (settings.autoSize != 0) {
        plan.width = settings.width;
        plan.height = settings.height;
    }
    return plan;
}

int areaWidth(const QRect &area)
{
    return area.width() + 1;
}

int areaHeight(const QRect &area)
{
    return area.height() + 1;
}

QList<int> leftToRight(const QList<QRect> &areas)
{
    QList<int> order;
    for (int i = 0; i < areas.size(); ++i)
        order << i;
    // Stable, so areas with the same left edge keep their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&areas](int a, int b) { return areas.at(a).left() < areas.at(b).left(); });
    return order;
}

int areaForFrame(const QRect &frame, const QList<QRect> &areas)
{
    int best = -1;
    qint64 bestOverlap = 0;
    for (int i = 0; i < areas.size(); ++i) {
        const QRect common = areas.at(i).intersected(frame);
        // Areas that do not touch the frame give an empty rectangle and an overlap of 0, so they
        // cannot win here; on a tie the earlier area stays.
        const qint64 overlap = qint64(common.width()) * common.height();
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = i;
        }
    }
    if (best >= 0)
        return best;
    // No area overlaps the frame: compare squared distances between the edges, where an axis on
    // which both overlap counts 0.
    qint64 bestDistance = 0;
    for (int i = 0; i < areas.size(); ++i) {
        const QRect &area = areas.at(i);
        const qint64 dx = qMax(0, qMax(area.left() - frame.right(), frame.left() - area.right()));
        const qint64 dy = qMax(0, qMax(area.top() - frame.bottom(), frame.top() - area.bottom()));
        const qint64 distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

QPoint cascadePosition(const QRect &area, const Plan &plan, int index)
{
    return QPoint(plan.start.x() + area.left() + index * plan.step.x(),
                  plan.start.y() + area.top() + index * plan.step.y());
}

bool cascadeOverBorder(const QRect &area, const QPoint &corner)
{
    return corner.x() - area.left() > areaWidth(area) || corner.y() - area.top() > areaHeight(area);
}

int columnWidth(const QRect &area, const Plan &plan)
{
    // The gaps come off before the division: an area width of 1921 with 4 per row and a gap of 10
    // gives (1921 - 30) / 4 = 472.
    return (areaWidth(area) - (plan.perRow - 1) * plan.gapX) / plan.perRow;
}

int rowCount(int windows, int perRow)
{
    // Rounds up: 9 windows at 4 per row give 12 / 4 = 3 rows.
    return (windows + perRow - 1) / perRow;
}

int rowSize(int windows, int perRow, int row)
{
    // With 9 windows at 4 per row, row 2 holds 1 and row 3, at -3, is raised to 0.
    return qBound(0, windows - row * perRow, perRow);
}

QPoint gridPosition(const QRect &area, const Plan &plan, int column, int rowTop)
{
    return QPoint(area.left() + column * (plan.gapX + columnWidth(area, plan)), area.top() + rowTop);
}

int nextRowTop(const Plan &plan, int rowTop, int rowMax)
{
    return rowTop + plan.gapY + rowMax;
}

QPoint fixedPosition(const QRect &area, const Plan &plan, int column, int row)
{
    return QPoint(area.left() + column * (plan.gapX + plan.width),
                  area.top() + (plan.height + plan.gapY) * row);
}

bool rowOverBorder(const QRect &area, const Plan &plan, int row, int nextRowTop)
{
    // A fixed height needs no measured row, so nextRowTop is ignored: height 500 and gap 10 put
    // the row after row 1 at 1020.
    if (plan.kind == Plan::GridSeparated && plan.height >= 1)
        return (plan.height + plan.gapY) * (row + 1) > areaHeight(area);
    return nextRowTop > areaHeight(area);
}

} // namespace ArrangementGeometry
