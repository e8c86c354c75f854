#pragma once

#include "input/MultiTouchEvent.h"

#include <QBitArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QSet>

class InputHost;

// Gives every finger down on the phone a slot (0-15) and a tracking id
// (0-255) and turns one frame of changes into press, move and release events.
class MultiTouchManager : public QObject
{
    Q_OBJECT
public:
    static MultiTouchManager *getInstance();

    // Where the events go; not owned.
    void setHost(InputHost *host) { m_host = host; }
    InputHost *host() const { return m_host; }

    void update(const QList<QList<QPointF>> &points, const QList<int> &sourceIds,
                const QList<QEvent::Type> &types);

    // Source id to (slot id, tracking id) of every finger down.
    const QMap<int, QPair<int, int>> &idMap() const { return m_idMap; }
    // Sources whose press the window refused (off the phone's picture): their
    // moves stay off the phone until they are lifted.
    const QSet<int> &refusedSources() const { return m_refused; }
    // Forgets every finger; for a new phone connection and for tests.
    void reset();

private:
    MultiTouchManager();
    static int takeLowest(QBitArray &used);

    InputHost *m_host = nullptr;
    QBitArray m_slotUsed;
    QBitArray m_trackingUsed;
    QMap<int, QPair<int, int>> m_idMap;
    QSet<int> m_refused;
};
