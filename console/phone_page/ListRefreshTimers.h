#pragma once

#include <QObject>
#include <QTimer>

// The phone page's two delayed list refreshes: the list is rebuilt once
// "UPDATE_DATA" has been quiet for a while (100 ms), and the phone list is
// read again a second after a group was expanded.
class ListRefreshTimers : public QObject
{
    Q_OBJECT
public:
    explicit ListRefreshTimers(QObject *parent);

    // Starts the quiet time afresh.
    void dataChanged();
    void groupExpanded();
    void setDataRefreshInterval(int msecs) { m_dataRefreshMsecs = msecs; }

signals:
    void dataQuiet();
    void expandSettled();

private:
    QTimer m_expandRefreshTimer;
    QTimer m_dataRefreshTimer;
    int m_dataRefreshMsecs = 100;
};
