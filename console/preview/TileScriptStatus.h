#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class PreviewItem;
class QStackedWidget;
class RevolvingLanternLabel;

// The running script of a tile's phone: the periodic query, the first check
// after a binding, the stop order and the bar that shows the script.
class TileScriptStatus : public QObject
{
    Q_OBJECT
public:
    TileScriptStatus(PreviewItem &tile, QStackedWidget *bar, RevolvingLanternLabel *label);

    // The query period and the delay of a requested check; tests shorten them.
    void setScriptTimings(int periodMs, int checkDelayMs);
    // The tile was bound to another phone: drop the pending first check.
    void unbind();
    // The tile shows a fresh phone: its script is checked shortly.
    void bindFresh();

    void onTimeoutScript();
    void onScriptReply(const QByteArray &reply);
    void onRefreshScriptStatus();
    void onbtnClickStopScript();
    void onRestartScriptTimer();
    void onCheckScriptStatusImmediately(const QString &uuid);
    void onRefreshScriptStatusRequest(const QString &uuid);

private:
    PreviewItem &m_tile;
    QStackedWidget *m_scriptBar;
    RevolvingLanternLabel *m_scriptLabel;
    int m_scriptPeriod = 30000;
    int m_scriptCheckDelay = 2000;
    QTimer scriptTimer;
    // The first script check of the phone the tile shows. One timer per tile:
    // a timer per page turn piles up thousands while pages are leafed
    // through, and each start or stop of any timer walks them all.
    QTimer scriptCheckTimer;
    // Guarded by the tile's phone lock.
    bool scriptStopped = false;
};
