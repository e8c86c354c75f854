#pragma once

#include "input/BaseTouch.h"

#include <QPoint>

#include <atomic>

// Mini-map, score-board and sight keys of arena games: the first two tap
// their point on press and a second point on release; the sight key puts a
// finger down that relative mouse movement drags.
class MobaAidTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static MobaAidTouchMgr *getInstance();

    void setMapKey(int keyId, const QPointF &point);
    void setScoreKey(int keyId, const QPointF &point);
    void setSightKey(int keyId, const QPointF &point);
    void clear();
    // Read by the system-mouse thread as well.
    bool isSightActive() const { return m_sightActive.load(); }
    void releaseSight();

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;

signals:
    // Emitted on the system-mouse thread.
    void sigMove(int diX, int diY);

public slots:
    void handleMove(int diX, int diY);

private:
    MobaAidTouchMgr();
    void configure(int *key, QPointF *point, int keyId, const QPointF &at);
    static void tap(int sourceId, const QPointF &point);
    QPoint cursorInRender() const;

    int m_mapKey = 0;
    int m_scoreKey = 0;
    int m_sightKey = 0;
    QPointF m_mapPoint;
    QPointF m_scorePoint;
    QPointF m_sightPoint;
    std::atomic<bool> m_sightActive{false};
    bool m_sightMoved = false;
    QPoint m_sightPressPos;
};
