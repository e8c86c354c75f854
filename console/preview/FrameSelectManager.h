#pragma once

#include <QObject>
#include <QPoint>

// The preview grid's rubber band: its start and end points in grid
// coordinates, -65535 while unset. One per process; the tiles read it to tell
// a click from a drag.
class FrameSelectManager : public QObject
{
    Q_OBJECT
public:
    static FrameSelectManager *getInstance();

    void setStartPos(int x, int y);
    void setStartPos(const QPoint &pos) { setStartPos(pos.x(), pos.y()); }
    void setEndPos(int x, int y);
    void setEndPos(const QPoint &pos) { setEndPos(pos.x(), pos.y()); }
    QPoint startPos() const { return QPoint(m_startX, m_startY); }
    QPoint endPos() const { return QPoint(m_endX, m_endY); }
    void reset();

private:
    FrameSelectManager() = default;

    int m_startX = -65535;
    int m_startY = -65535;
    int m_endX = -65535;
    int m_endY = -65535;
};
