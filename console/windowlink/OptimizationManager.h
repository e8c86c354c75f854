#pragma once

#include "windowlink/ArrangementGeometry.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRect>
#include <QString>
#include <QWaitCondition>

class AutoScaleWindowThread;
class ClientManager;

// Lays every running phone window out on the monitors, as a cascade or a
// grid, from the window-arrangement settings read at each run. The phone
// windows move themselves when asked over their push channel; the run asks
// them one after the other on a thread of the global pool, and a grid row's
// windows take their width in parallel, each on its own AutoScaleWindowThread.
class OptimizationManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int rowWaitMs = 10000;

    struct WindowRecord
    {
        QString uuid;
        qint64 handle = 0;
    };
    // One monitor's work area and the windows placed on it, in registration order.
    struct MonitorWindows
    {
        QRect workArea;
        QList<WindowRecord> windows;
    };

    explicit OptimizationManager(ClientManager *link);
    // Waits for a run and the threads it started: they ask through the link.
    ~OptimizationManager() override;

    // Starts a run unless one is under way; a request meanwhile is dropped.
    void arrange();
    // The run over the given work areas; false for an unknown layout type.
    bool doArrangement(const QList<QRect> &workAreas);
    bool isBusy() const;
    // How long a grid row waits for its windows' reports.
    void setRowWait(int msecs) { m_rowWaitMs = msecs; }

    // The layouts, over the monitors ordered left to right.
    bool arrangeCascade(const QList<MonitorWindows> &monitors, const ArrangementGeometry::Plan &plan);
    bool arrangeGrid(const QList<MonitorWindows> &monitors, const ArrangementGeometry::Plan &plan);
    bool arrangeGridSeparated(const QList<MonitorWindows> &monitors, const ArrangementGeometry::Plan &plan);

    // The work areas of the monitors, read through the platform layer.
    static QList<QRect> workAreas();

signals:
    // A window or a following row started outside a work area.
    void arrangeOverBorder();

private:
    struct Row;
    // Lays out one row of windows whose height follows their width; returns
    // the tallest height reported.
    int arrangeFollowingRow(const QRect &area, const QList<WindowRecord> &windows, int first, int count,
                            const ArrangementGeometry::Plan &plan, int rowTop);
    void startResize(AutoScaleWindowThread *thread);
    QList<MonitorWindows> windowsPerMonitor(const QStringList &uuids, const QList<QRect> &workAreas);
    void setBusy(bool on);

    ClientManager *m_link;
    mutable QMutex mutex;
    bool busy = false;
    int m_rowWaitMs = rowWaitMs;
    QFuture<bool> m_run;

    QMutex m_threadsMutex;
    QWaitCondition m_threadsDone;
    int m_liveThreads = 0;
};
