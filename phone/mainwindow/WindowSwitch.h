#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>

class MainWindow;
class OperatorSelectWidget;
class PingService;
class QLabel;
class QMenu;
class QPushButton;
class QSize;
class QWidget;

// Which phone the window shows and its channels to it: a switch to another
// phone (or the same phone after an operator change) and a reconnection both
// take the window back to its waiting panel until the first frame, with the
// switch controls off meanwhile. Restarting channels keeps the ping channel's
// rule: it carries the others. The window owns it; GUI thread only.
class WindowSwitch : public QObject
{
    Q_OBJECT
public:
    explicit WindowSwitch(MainWindow *window);

    // The reconnect and waiting panels over the picture's container.
    void createPanels(QWidget *renderContainer);
    void placeReconnectPanel(const QSize &size);
    // The start-up's ping channel and the reconnect button.
    void makeConnections();
    void onFirstFrame();
    // The first frame's wait ran out: the waiting panel says the picture is
    // not arriving, and why as far as the window knows.
    void onPictureMissing();
    static QString pictureMissingText(bool peerKnown);

    void setSwitchEnabled(bool enabled);
    bool switchEnabled() const { return m_switchEnabled; }
    void clickPrevDevice();
    void clickNextDevice();
    void switchDevice(const QString &uuid, int offset);
    void switchOperator();
    void refreshAfterSwitch();
    void slotTitleClick();
    void clickSelectOperatorAndResolution();
    // The panel of the last click on the quality indicator, and the open phone list.
    OperatorSelectWidget *operatorSelectWidget() const;
    QMenu *deviceListMenu() const { return m_deviceListMenu; }

    // The socket type that restarts every channel.
    static constexpr int kAllChannels = 19;
    void restartService(int socketType);
    // Another user took the phone or its input timed out; reconnection
    // requests wait for the user. Read by the channel threads that post a
    // reconnection too.
    bool sessionLost() const { return m_sessionLost.load(); }
    bool restartVideoOnReconnect() const { return m_restartVideoOnReconnect; }
    QTimer *firstFrameTimer() { return &m_firstFrameTimer; }
    QTimer *switchTimer() { return &m_switchTimer; }

private:
    void beginSwitch(const QString &waitingText);
    void showWaiting(const QString &text);
    void restartAllServices();
    void connectPingService(PingService *ping, bool rebuildOnAccept);
    void onPingConnected();
    void requestVideoRestart();
    void onReconnectClicked();
    void onAnotherUserEntered();
    void onInputTimeout();

    MainWindow *m_window;
    QWidget *m_reconnectPanel = nullptr;
    QLabel *m_reconnectLabel = nullptr;
    QPushButton *m_reconnectButton = nullptr;
    QWidget *m_waitingPanel = nullptr;
    QLabel *m_waitingLabel = nullptr;
    QTimer m_firstFrameTimer;
    QTimer m_switchTimer;
    bool m_switchEnabled = true;
    // Written on the GUI thread only.
    std::atomic<bool> m_sessionLost{false};
    bool m_restartVideoOnReconnect = false;
    // Goes with the menu that showed it.
    QPointer<OperatorSelectWidget> m_operatorSelect;
    QMenu *m_deviceListMenu = nullptr;
};
