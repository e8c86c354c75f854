#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class AbstractSocketItem;
class PreviewItem;

// The device actions of a tile's menu (restart, restore, change motherboard,
// destroy, end remote assistance) and the ping check that follows the end of
// a remote assistance.
class TileDeviceActions : public QObject
{
    Q_OBJECT
public:
    explicit TileDeviceActions(PreviewItem &tile);
    ~TileDeviceActions() override;

    void onactClickRestart();
    void onactClickRestore();
    void onactClickChangeMotherboard();
    void onactClickDestory();
    void onbtnClickCancelRemoteAssistance();
    void onStartTimerForCheckPing();
    void onPingCheckTimeout();

    // The tile is bound anew: a running check polls no more.
    void stopPingPolls() { pingPollTimer.stop(); }
    // Ends the check and its channel.
    void endPingCheck();

private:
    bool confirm(const QString &text, int msgType);

    PreviewItem &m_tile;
    QTimer pingPollTimer;
    AbstractSocketItem *pingSocket = nullptr;
    int pingCountdown = 0;
};
