#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QByteArray>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>

#include <atomic>

class DownloadScreenshotProcessWidget;
class QAction;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QToolBar;
class RenderWidget;
class RodeToolBar;
class TipToolButton;

// The phone's default input method is the service's keyboard.
extern bool phoneImeOurs;

// The one top-level window of the phone window program: the phone's video,
// the reconnect and waiting panels over it, and the vertical toolbar. The
// operations behind the toolbar, the title bar and the window's event
// handling are added by the Parts of the window that own them.
class MainWindow : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The second construction step, 10 ms after the event loop starts.
    void initialize();
    // mode 1: the first placement after construction.
    void adjustWindowGeometry(int mode);
    void showNormalWindow();
    void loadToolbarItems(bool skipCheck);
    void createTitleBar();
    void setSwitchEnabled(bool enabled);
    void onFirstFrame();
    bool isClosing() const { return m_closing; }

    QAction *toolbarAction(const QString &objectName) const { return m_actions.value(objectName); }
    RodeToolBar *shapeToolBar() const { return m_shapeToolBar; }
    QTimer *firstFrameTimer() const { return m_firstFrameTimer; }
    QTimer *switchTimer() const { return m_switchTimer; }
    QTimer *counterTimer() const { return m_counterTimer; }
    QRect savedWindowRect() const { return m_savedWindowRect; }
    int toolbarHideDelay() const { return m_toolbarHideDelay; }
    bool firstFrameShown() const;
    bool switchEnabled() const { return m_switchEnabled; }

signals:
    void sigCloseApp();
    void sigUpdateRootStatus();
    void sigUpdatePluginStatus();
    void sigUpdateAudioStatus();
    void sigMouseClickGlobal(QPoint globalPos, Qt::MouseButtons btn);
    void sigCloseExpandMEnuWidget();
    bool sigQueryForceTransport();
    void showTrayMsg(QString info, int delayMs, int type);
    void showTrayMsg(QString info, int delayMs);
    void sigSyncChanged();
    void sigTriggerBosskeyWithParam(bool isOn);
    void sigRestartService(int socketType);
    void sigUpdateAdbStatus(int nPort);
    void sigInitResolutionFromServer(int nMode, QByteArray byteArray);
    void sigDownloadScreenShootFinished();
    void sigRtcTimeout();

public slots:
    void closeApp();
    void setToolbarOpenClose(bool open);
    void clickFullscreen();
    void onResumeToolBar();
    void onRtcTimeout();

public:
    // Restart events carried out since the count was last cleared.
    std::atomic<int> &restartCount() { return m_restartCount; }

protected:
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    void setupUi();
    void addToolbarButtons();

    QWidget *m_renderContainer = nullptr;
    RenderWidget *m_renderWidget = nullptr;
    QWidget *m_reconnectPanel = nullptr;
    QLabel *m_reconnectLabel = nullptr;
    QPushButton *m_reconnectButton = nullptr;
    QWidget *m_waitingPanel = nullptr;
    QLabel *m_waitingLabel = nullptr;
    RodeToolBar *m_shapeToolBar = nullptr;
    QToolBar *m_emptyToolBar = nullptr;
    QHBoxLayout *m_contentLayout = nullptr;
    QMap<QString, QAction *> m_actions;
    QLabel *m_expandNewFeature = nullptr;
    DownloadScreenshotProcessWidget *m_screenshotProgress = nullptr;
    QTimer *m_firstFrameTimer = nullptr;
    QTimer *m_switchTimer = nullptr;
    QTimer *m_counterTimer = nullptr;
    // Left -1, top -1, right -3, bottom -3: nothing saved.
    QRect m_savedWindowRect;
    int m_toolbarHideDelay = 1500;
    std::atomic<int> m_restartCount{0};
    bool m_switchEnabled = true;
    bool m_closing = false;
};
