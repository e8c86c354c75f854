#pragma once

#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>

class KeyMappingWidget;
class KmBaseMgr;
struct OverlayEditState;

// Editing the overlay's keyboard-and-mouse items with the left mouse button
// in edit mode: hover tips and cursors, carrying and resizing items, the
// delete and setting buttons, and a click on empty space (a tap key) or a
// path drawn over it (a swipe key). Points are in overlay pixels.
class OverlayMouseEditor
{
public:
    OverlayMouseEditor(KeyMappingWidget &overlay, OverlayEditState &edit);

    void press(const QPoint &at);
    void move(const QPoint &at);
    void release(const QPoint &at);
    // The pointer left the overlay: what the hover draws goes with it.
    void leave();

    KmBaseMgr *itemUnderPoint(const QPoint &position) const;
    bool releaseOnDelete(const QPoint &position);
    void dragMovingItem(int x, int y);
    bool clickSettingButton(const QPoint &position);
    // The drawn path sampled into at most 20 points.
    QList<QPointF> trackPoints() const;
    // The free-hand path drawn on empty space; empty when none is drawn.
    const QPainterPath &trackPath() const { return m_trackPath; }
    // The path is far enough from its start to become a swipe.
    bool trackIsSwipe() const { return m_trackIsSwipe; }

private:
    void updateHoverAt(const QPoint &position);
    // Whether the press is on a resize handle of the hovered item.
    bool handleAt(const QPoint &at);

    KeyMappingWidget &m_overlay;
    OverlayEditState &m_edit;
    QPainterPath m_trackPath;
    bool m_trackIsSwipe = false;
    int m_cursorShape = -1;
};
