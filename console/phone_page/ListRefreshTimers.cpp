/*
 * Two single-shot timers turn bursts of calls into one signal each.
 */
#include "phone_page/ListRefreshTimers.h"

ListRefreshTimers::ListRefreshTimers(QObject *parent)
    : QObject(parent)
{
    m_expandRefreshTimer.setSingleShot(true);
    m_dataRefreshTimer.setSingleShot(true);
    connect(&m_expandRefreshTimer, &QTimer::timeout, this, &ListRefreshTimers::expandSettled);
    connect(&m_dataRefreshTimer, &QTimer::timeout, this, &ListRefreshTimers::dataQuiet);
}

void ListRefreshTimers::dataChanged()
{
    m_dataRefreshTimer.stop();
    // With the default 100 ms, calls at 0 and 60 ms give one dataQuiet at about 160 ms.
    m_dataRefreshTimer.start(m_dataRefreshMsecs);
}

void ListRefreshTimers::groupExpanded()
{
    m_expandRefreshTimer.start(1000);
}
