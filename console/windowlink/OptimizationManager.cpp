/*
 * Lays out the running phone windows on the monitors, as a cascade or in rows, by the plan read
 * from the configuration. arrange() takes the busy flag and starts doArrangement on a pool thread,
 * which asks each window for its handle and frame, sorts the windows by monitor and hands them to
 * one layout method. Moves of a cascade are made on the pool thread itself, while each grid window
 * is sized by a thread of its own. Those threads are counted, and the destructor waits for the run
 * and then for the count to reach 0.
 */
#include "windowlink/OptimizationManager.h"

#include "config/DororOdirireConfig.h"
#include "platform/SystemPlatform.h"
#include "util/WindowFrameText.h"
#include "windowlink/AutoScaleWindowThread.h"
#include "windowlink/ClientManager.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFutureWatcher>
#include <QMutexLocker>
#include <QtConcurrent>

#include <memory>

using ArrangementGeometry::Plan;

// One grid row's reports. The row's threads report on their own threads; a
// report that comes after its row ended is not counted for the next one.
struct OptimizationManager::Row
{
    // Guards the fields below once the first thread of the row has started, since reports arrive
    // on those threads while the row is still being filled.
    QMutex mutex;
    QWaitCondition changed;
    int expected = 0; // windows the row holds
    int done = 0; // windows reported or skipped
    int rowMax = 0;
    // Height of the frame last read in this row, used for a window that reports 0 as its final
    // height.
    int lastHeight = 0;
    bool ended = false;
    QList<AutoScaleWindowThread *> threads;

    void skip()
    {
        QMutexLocker lock(&mutex);
        ++done;
        changed.wakeAll();
    }

    void report(AutoScaleWindowThread *thread, int finalHeight)
    {
        QMutexLocker lock(&mutex);
        // Taken off the list even when the report comes too late, so that finish() cancels only
        // threads that are still at work.
        threads.removeOne(thread);
        if (ended || done >= expected)
            return;
        // With lastHeight 600, a report of 0 counts as 600; a later one of 720 raises the row to
        // 720, and one of 500 leaves it there.
        rowMax = qMax(rowMax, finalHeight != 0 ? finalHeight : lastHeight);
        ++done;
        changed.wakeAll();
    }

    // Waits for every window of the row, at most the given time, then stops
    // counting; a thread that has not reported yet is cancelled.
    int finish(int waitMs)
    {
        QMutexLocker lock(&mutex);
        const QDeadlineTimer deadline(waitMs);
        // The count is tested again after each wake-up, because every report wakes the waiter and
        // a wait may also return without cause.
        while (done < expected && !deadline.hasExpired())
            changed.wait(&mutex, deadline);
        ended = true;
        // A thread still listed has not reported, so it is still running.
        for (AutoScaleWindowThread *thread : qAsConst(threads))
            thread->cancel();
        threads.clear();
        return rowMax;
    }
};

OptimizationManager::OptimizationManager(ClientManager *link)
    : QObject(link)
    , m_link(link)
{
}

OptimizationManager::~OptimizationManager()
{
    // The run has to end first, as it is what starts resize threads: counting before that could
    // find 0 and miss one started afterwards.
    m_run.waitForFinished();
    QMutexLocker lock(&m_threadsMutex);
    while (m_liveThreads > 0)
        m_threadsDone.wait(&m_threadsMutex);
}

void OptimizationManager::arrange()
{
    {
        QMutexLocker lock(&mutex);
        // Set here, not by the run: a request between the two would start a second run.
        if (busy)
            return;
        busy = true;
    }
    // Read on the caller's thread and handed to the run by value, so the whole arrangement works
    // with one set of areas.
    const QList<QRect> areas = workAreas();
    m_run = QtConcurrent::run(QThreadPool::globalInstance(), [this, areas] { return doArrangement(areas); });
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [watcher] {
        watcher->waitForFinished();
        watcher->deleteLater();
    });
    watcher->setFuture(m_run);
}

bool OptimizationManager::isBusy() const
{
    QMutexLocker lock(&mutex);
    return busy;
}

void OptimizationManager::setBusy(bool on)
{
    QMutexLocker lock(&mutex);
    busy = on;
}

QList<QRect> OptimizationManager::workAreas()
{
    QList<QRect> areas;
    for (const MonitorRecord &monitor : SystemPlatform::instance()->monitors()) {
        // Monitors without a usable area are dropped here, so the indexes used later count the
        // areas in this list, not the monitors.
        if (!monitor.workArea.isEmpty())
            areas << monitor.workArea;
    }
    return areas;
}

// Asks each window in turn and files it under the area its frame belongs to. perArea runs parallel
// to workAreas, so an index from ArrangementGeometry fits both lists; only at the end are the
// groups put in their left-to-right order. A monitor without windows stays in the result with an
// empty list.
QList<OptimizationManager::MonitorWindows>
OptimizationManager::windowsPerMonitor(const QStringList &uuids, const QList<QRect> &workAreas)
{
    QList<MonitorWindows> perArea;
    for (const QRect &area : workAreas)
        perArea << MonitorWindows { area, {} };
    for (const QString &uuid : uuids) {
        // Windows that give no handle or no frame are left where they are.
        const qint64 handle = m_link->queryWindowHandle(uuid);
        if (handle == 0)
            continue;
        WindowFrameText frame;
        if (!m_link->queryWindowFrame(uuid, &frame))
            continue;
        const int index = ArrangementGeometry::areaForFrame(frame.frame, workAreas);
        if (index < 0)
            continue;
        QList<WindowRecord> &windows = perArea[index].windows;
        // A phone listed twice among the running ones would otherwise take two places in the
        // layout.
        const bool listed = std::any_of(windows.cbegin(), windows.cend(),
                                        [&uuid](const WindowRecord &record) { return record.uuid == uuid; });
        if (!listed)
            windows << WindowRecord { uuid, handle };
    }
    QList<MonitorWindows> monitors;
    for (int index : ArrangementGeometry::leftToRight(workAreas))
        monitors << perArea.at(index);
    return monitors;
}

// Runs on the pool thread, as the questions to the windows block. Each way out has to clear the
// busy flag that arrange() set: if it stayed on, every later request would be ignored.
bool OptimizationManager::doArrangement(const QList<QRect> &workAreas)
{
    const QStringList uuids = m_link->runningUuids();
    if (uuids.isEmpty()) {
        setBusy(false);
        return true;
    }
    setBusy(true);
    const QList<MonitorWindows> monitors = windowsPerMonitor(uuids, workAreas);
    const Plan plan = ArrangementGeometry::planFor(DororOdirireConfig::get()->getConfig());
    bool result = false;
    switch (plan.kind) {
    case Plan::Cascade:
        result = arrangeCascade(monitors, plan);
        break;
    case Plan::Grid:
        result = arrangeGrid(monitors, plan);
        break;
    case Plan::GridSeparated:
        result = arrangeGridSeparated(monitors, plan);
        break;
    case Plan::Invalid:
        qCritical() << "OptimizationManager::doArrangement invilad config type !";
        break;
    }
    setBusy(false);
    return result;
}

bool OptimizationManager::arrangeCascade(const QList<MonitorWindows> &monitors, const Plan &plan)
{
    bool overBorder = false;
    for (const MonitorWindows &monitor : monitors) {
        const int count = monitor.windows.size();
        for (int i = 0; i < count; ++i) {
            // A window gone meanwhile keeps its place in the cascade empty.
            const QPoint corner = ArrangementGeometry::cascadePosition(monitor.workArea, plan, i);
            const bool moved = m_link->placeWindow(monitor.windows.at(i).uuid, corner.x(), corner.y());
            // Only the last window of a monitor is tested, the one furthest along the cascade, and
            // only when it really moved.
            if (moved && i == count - 1 && ArrangementGeometry::cascadeOverBorder(monitor.workArea, corner))
                overBorder = true;
        }
    }
    if (overBorder)
        emit arrangeOverBorder();
    return true;
}

void OptimizationManager::startResize(AutoScaleWindowThread *thread)
{
    {
        // Counted before the start, so the destructor cannot see 0 while a thread is about to run.
        QMutexLocker lock(&m_threadsMutex);
        ++m_liveThreads;
    }
    // The direct connection runs the count-down on the ending thread. Queued, it would need the
    // manager's event loop, which stands still while the destructor waits for this very count.
    connect(
        thread, &QThread::finished, thread,
        [this] {
            QMutexLocker lock(&m_threadsMutex);
            --m_liveThreads;
            m_threadsDone.wakeAll();
        },
        Qt::DirectConnection);
    // Its deleteLater runs where the manager lives, not on this pool thread.
    thread->moveToThread(this->thread());
    thread->start(QThread::InheritPriority);
}

// Places one row whose heights are known only after resizing, and blocks until its windows have
// reported or the row's time is up. Returns the tallest height, from which the caller works out
// the next row's top.
int OptimizationManager::arrangeFollowingRow(const QRect &area, const QList<WindowRecord> &windows, int first,
                                             int count, const Plan &plan, int rowTop)
{
    // Shared with the report handlers, so a thread that reports after this method has returned
    // still finds the row alive.
    auto row = std::make_shared<Row>();
    row->expected = count;
    const int width = ArrangementGeometry::columnWidth(area, plan);
    for (int column = 0; column < count; ++column) {
        const QString &uuid = windows.at(first + column).uuid;
        WindowFrameText frame;
        if (!m_link->queryWindowFrame(uuid, &frame)) {
            // Counted as done, or finish() would sit out its full time for a report that cannot
            // come. The column stays empty.
            row->skip();
            continue;
        }
        m_link->restoreWindow(uuid);
        const QPoint corner = ArrangementGeometry::gridPosition(area, plan, column, rowTop);
        auto *thread = new AutoScaleWindowThread(m_link, uuid, width, -1, corner.x(), corner.y());
        {
            // Listed before the start, so that even the quickest report finds its thread to take
            // off.
            QMutexLocker lock(&row->mutex);
            row->lastHeight = frame.frame.height();
            row->threads << thread;
        }
        connect(
            thread, &AutoScaleWindowThread::sclaeFinished, thread,
            [row, thread](int finalHeight) { row->report(thread, finalHeight); }, Qt::DirectConnection);
        startResize(thread);
    }
    return row->finish(m_rowWaitMs);
}

bool OptimizationManager::arrangeGrid(const QList<MonitorWindows> &monitors, const Plan &plan)
{
    // Both kinds run the same code; what sets them apart can only be in the plan's numbers.
    return arrangeGridSeparated(monitors, plan);
}

bool OptimizationManager::arrangeGridSeparated(const QList<MonitorWindows> &monitors, const Plan &plan)
{
    bool overBorder = false;
    // With a fixed height each position follows from row and column alone, so the threads are
    // started without waiting. Otherwise each row must be finished before the next one's top is
    // known.
    const bool fixedSize = plan.height >= 1;
    for (const MonitorWindows &monitor : monitors) {
        const QRect &area = monitor.workArea;
        const int n = monitor.windows.size();
        const int rows = ArrangementGeometry::rowCount(n, plan.perRow);
        int rowTop = 0;
        for (int r = 0; r < rows; ++r) {
            // Index of the row's first window: with 2 per row, row 2 starts at window 4.
            const int first = r * plan.perRow;
            const int count = ArrangementGeometry::rowSize(n, plan.perRow, r);
            if (fixedSize) {
                for (int column = 0; column < count; ++column) {
                    const QString &uuid = monitor.windows.at(first + column).uuid;
                    WindowFrameText frame;
                    if (!m_link->queryWindowFrame(uuid, &frame))
                        continue;
                    m_link->restoreWindow(uuid);
                    const QPoint corner = ArrangementGeometry::fixedPosition(area, plan, column, r);
                    startResize(new AutoScaleWindowThread(m_link, uuid, plan.width, plan.height, corner.x(),
                                                          corner.y()));
                    // Measured from the area's own left edge, as monitors share one coordinate
                    // space. With left 1920 and width 1920, a corner at 3900 lies 1980 in and is
                    // over the border.
                    if (column == plan.perRow - 1
                        && corner.x() - area.left() > ArrangementGeometry::areaWidth(area))
                        overBorder = true;
                }
            } else {
                const int rowMax = arrangeFollowingRow(area, monitor.windows, first, count, plan, rowTop);
                rowTop = ArrangementGeometry::nextRowTop(plan, rowTop, rowMax);
            }
            // The last row is left out because nothing follows it: in a row that was waited for,
            // rowTop already holds the top of the next one.
            if (r < rows - 1 && ArrangementGeometry::rowOverBorder(area, plan, r, rowTop))
                overBorder = true;
        }
    }
    // Gathered over all monitors, so the signal comes once per arrangement, after the last row was
    // handled.
    if (overBorder)
        emit arrangeOverBorder();
    return true;
}
