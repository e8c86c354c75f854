/*
 * Collects the texts drawn during a widget's paint and finds free places for those that may move.
 * Creating a PaintedTexts makes it the thread's current gatherer, which the static add and defer
 * reach without being handed the object; its destructor publishes the list and restores the
 * gatherer before it. placeMovable must run before the destructor, since deferred texts still
 * waiting then are dropped.
 */
#include "common/PaintedTexts.h"

#include "common/StyleHelpers.h"

#include <QVariantMap>
#include <QWidget>

#include <algorithm>

namespace {
thread_local PaintedTexts *gatheringPaint = nullptr;

// Texts drawn edge to edge may share a pixel line.
bool coversAny(const QRect &box, const QList<QRect> &taken)
{
    // Boxes 10 wide at x 0 and x 9 share only column 9, a width of 1, and do not count as covering
    // each other.
    for (const QRect &other : taken) {
        const QRect both = box.intersected(other);
        if (both.width() > 1 && both.height() > 1)
            return true;
    }
    return false;
}
} // namespace

PaintedTexts::PaintedTexts(QWidget *widget)
    : m_widget(widget)
    , m_outer(gatheringPaint)
{
    gatheringPaint = this;
}

PaintedTexts::~PaintedTexts()
{
    // Gatherers nest like a stack, so they must be destroyed in the reverse order of their
    // creation.
    gatheringPaint = m_outer;
    // An unchanged list is not set again, which spares the widget a property change on each
    // repaint.
    if (m_widget->property("paintedTexts").toList() != m_texts)
        m_widget->setProperty("paintedTexts", m_texts);
}

void PaintedTexts::add(const QString &text, const QRect &box)
{
    if (!gatheringPaint)
        return;
    gatheringPaint->m_texts.append(QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("rect"), box}});
    gatheringPaint->m_boxes.append(box);
}

bool PaintedTexts::defer(const Movable &text)
{
    if (!gatheringPaint)
        return false;
    gatheringPaint->m_movable.append(text);
    return true;
}

void PaintedTexts::placeMovable(QPainter *painter)
{
    const QList<Movable> movable = m_movable;
    m_movable.clear();
    // Drawn now without a gathering paint, so each is drawn at once.
    PaintedTexts *const gathering = gatheringPaint;
    gatheringPaint = nullptr;
    for (const Movable &text : movable) {
        const QRect box = freePlace(text.box, m_boxes, text.bounds);
        drawOutlinedTextIn(painter, box, text.text, text.font, text.outline, text.fill);
        // Recorded by hand, since add does nothing while no paint gathers. Adding the box also
        // keeps the next movable text off this one.
        m_texts.append(QVariantMap{{QStringLiteral("text"), text.text}, {QStringLiteral("rect"), box}});
        m_boxes.append(box);
    }
    gatheringPaint = gathering;
}

QRect PaintedTexts::freePlace(const QRect &box, const QList<QRect> &taken, const QRect &bounds)
{
    if (!coversAny(box, taken))
        return box;
    QList<QPoint> steps;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if (dx != 0 || dy != 0)
                steps.append(QPoint(dx, dy));
        }
    }
    // Half a width across weighs as much as a whole height up or down.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const QPoint &a, const QPoint &b) { return a.manhattanLength() < b.manhattanLength(); });
    // A 40 × 10 box first tries 10 up, then 20 left, 20 right and 10 down; the stable sort keeps
    // that order among equal distances.
    for (const QPoint &step : qAsConst(steps)) {
        QRect moved = box.translated(step.x() * box.width() / 2, step.y() * box.height());
        if (!bounds.isNull())
            moved = centredWithin(moved, moved.size(), bounds);
        // Tested after the move into bounds, which may have pushed the box back onto a taken one.
        if (!coversAny(moved, taken))
            return moved;
    }
    return box;
}
