#pragma once

#include "input/GravitySensor.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QTimer>

class InputHost;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// Fixed source ids of the touch-point store.
enum TouchSourceId {
    kSourceMove = 0x2000000,
    kSourceSwipe = 0x2000005,
    kSourceSkill = 0x2000006,
    kSourceMobaMap = 0x2000007,
    kSourceMobaScore = 0x2000008,
    kSourceMobaSight = 0x2000009,
    kSourceAttack = 0x200000a,
    kSourceObserve = 0x200000b,
    kSourceShotView = 0x200000c,
    kSourceShotFire = 0x200000d,
    kSourceMouseLeft = 0x200000e,
    kSourceMouseWheel = 0x200000f,
    kSourceView3d = 0x2000010,
    kSourcePinch = 0x2000011,
};
// Item id of the n-th extra point (n from 1) of a source.
constexpr int kExtraPointOffset = 0x3ffffff;
// Source id of a PC touch-screen point: its touch id plus this, clear of key
// ids and of id 0, which the store reads as no source.
constexpr int kDesktopTouchOffset = 0x26fffff;

// The window's touch-point store: the finger positions every source holds
// now, what the phone was last told, and the dispatch of desktop input to the
// touch managers. One per window, on the GUI thread.
class DevInput : public QObject
{
    Q_OBJECT
public:
    explicit DevInput(QObject *parent);
    ~DevInput() override;

    // The store of the window; null before the window made it.
    static DevInput *instance();
    // The window's side of the input engine; not owned.
    void setHost(InputHost *host);
    InputHost *host() const { return m_host; }

    static bool dispatchKeyPress(QKeyEvent *event);
    static bool dispatchKeyRelease(QKeyEvent *event);
    static bool dispatchMousePress(QMouseEvent *event);
    static bool dispatchMouseRelease(QMouseEvent *event);
    static bool dispatchMouseMove(QMouseEvent *event);
    static bool dispatchWheel(QWheelEvent *event);

    void setKeyPoints(int sourceId, const QList<QPointF> &points);
    void removeKeyPoints(int sourceId);
    QList<QPointF> keyPoints(int sourceId) const;
    bool hasKeyPoints(int sourceId) const;
    bool isKeyActive(int sourceId) const;
    void sendTouches();
    void clearPoints();
    void releaseAll(bool includeMouse);
    // The PC touch screen's fingers leave the store, which sends nothing; the
    // touch ids they had.
    QList<int> removeDesktopTouchPoints();

    // Two-finger pinch of Ctrl and the wheel, around (x, y) in the video area.
    void startWheelZoom(double notches, int x, int y);
    bool isZooming() const { return m_zoomTimer.isActive(); }

    const QMap<int, QList<QPointF>> &sentPointMap() const { return m_sentPointMap; }

public slots:
    void timerZoom();

private:
    static bool isActive(const QList<QPointF> &points);
    static bool samePoints(const QList<QPointF> &a, const QList<QPointF> &b);

    InputHost *m_host = nullptr;
    QMap<int, QList<QPointF>> m_keyPointMap;
    QMap<int, QList<QPointF>> m_sentPointMap;
    QTimer m_zoomTimer;
    QPoint m_zoomStartA, m_zoomEndA, m_zoomStartB, m_zoomEndB;
    int m_zoomSteps = 0;
};
