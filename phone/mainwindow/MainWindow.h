#pragma once

#include "input/InputHost.h"
#include "mainwindow/PhoneInputMethod.h"
#include "mainwindow/PhoneScreenMapping.h"
#include "widgets/RodeBaseDialog.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>

class DesktopKeyboard;
class DevInput;
class FeatureSwitches;
class HeldInputRelease;
class InputRecordItemWidget;
class KeyMappingWidget;
class KeymapToggle;
class MousePositionBox;
class QAction;
class QCloseEvent;
class QHBoxLayout;
class QInputMethodEvent;
class QMoveEvent;
class QResizeEvent;
class QTimer;
class QTouchEvent;
class RenderWidget;
class RodeTitleWidget;
class ScreenshotRoad;
class ScriptBars;
class TipsWidget;
class WindowBorderDrag;
class WindowLayout;
class WindowMenu;
class WindowShortcuts;
class WindowStates;
class WindowSwitch;
class WindowTitleBar;
class WindowToolbar;
class WindowTools;
class WindowUpload;

// The one top-level window of the phone window program: the phone's video,
// the reconnect and waiting panels over it, and the vertical toolbar. A
// switchboard: each concern with state of its own lives in an owned part
// (listed under "Owned parts"), which the window makes and wires; the slots
// and signals the rest of the program names stay here as thin forwarders.
class MainWindow : public RodeBaseDialog, public InputHost
{
    Q_OBJECT
    // These parts work on the frame's own widgets and state, which the dialog
    // base keeps to its subclasses.
    friend class KeymapToggle;
    friend class MousePositionBox;
    friend class WindowLayout;
    friend class WindowStates;
    friend class WindowSwitch;
    friend class WindowTitleBar;

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The second construction step, 10 ms after the event loop starts.
    void initialize();
    bool isInitialized() const { return m_initialized; }
    // Restart events carried out since the count was last cleared.
    std::atomic<int> &restartCount() { return m_restartCount; }

    // mode 1: the first placement; 0: the phone turned; 2: the toolbar was
    // shown or hidden.
    void adjustWindowGeometry(int mode);
    void layoutVideo();
    void fitTitleItems(int windowWidth);
    QString titleText() const;
    bool isToolbarHidden() const { return m_toolbarHidden; }
    // The frame's own maximized state, which maximize and restore keep.
    bool isFrameMaximized() const { return m_maximized; }
    void ensureTipsWidget();
    void placeTipsWidget();
    void showTip(const QString &text, const QString &keyText, int ms, const QString &extra);
    TipsWidget *tipsWidget() const { return m_tipsWidget; }
    RodeTitleWidget *titleBar() const { return m_titleWidget; }
    RenderWidget *renderWidget() const { return m_renderWidget; }
    bool firstFrameShown() const;

    // Phone switching: the console names the next phone; the window's
    // channels follow it without a new process.
    void switchOperator();

    // Device feature states, written by the configuration channel's replies.
    bool isRootOn() const;
    bool isAudioS2MOn() const;
    bool confirmDeviceRestart();
    void queryFeatureStatus();
    void updateConnectSpeed(int delayMs);
    QTimer *counterTimer() const { return m_counterTimer; }
    // 1 while this window takes part in synchronised operation.
    static int syncFlag();
    // Upload from the window: the console uploads, the window shows progress.
    void placeUploadProgress();

    // Input lines. Null before initialize().
    DevInput *devInput() const { return m_devInput; }
    // The window takes desktop input once the phone's picture is set up.
    bool inputEnabled() const;
    void sendMultiTouchEvent(MultiTouchEvent *event);
    void releaseAllKeys();
    // Content-area coordinates to the phone's 720 × 1280 portrait space.
    void mapToPhone(int &x, int &y) const;
    bool isInsideScreen(int x, int y, int eventType) const;
    PhoneScreenMapping screenMapping() const;
    bool isTouchActive() const { return m_touchActive; }
    int heldKeyCount() const;
    bool phoneInputShown() const { return m_inputMethod->phoneInputShown(); }
    bool isScriptRecording() const;
    // Null until the window's input store exists.
    KeyMappingWidget *keyMappingWidget();

    // InputHost.
    void showNormalWindow() override;
    // Console order "setwindowgeometry": the planned height, 0 in full screen.
    int scaleWindowAndMove(int nWidth, int nHeight, int nX, int nY) override;
    void onFirstFrame() override;
    void switchDevice(const QString &uuid, int offset) override;
    void refreshAfterSwitch() override;
    int pluginMask() const override;
    bool isClosing() const override { return m_closing; }
    bool sendMultiTouchEvent(const MultiTouchEvent &event) override;
    // The picture's top-left corner in the content area.
    QPoint videoOrigin() const override;
    bool isKeyMappingEnabled() const override;
    bool isInputMethodShown() const override { return phoneInputShown(); }
    int overlayWidth() const override;
    int overlayHeight() const override;
    int windowHeight() const override { return height(); }
    QString foregroundApp() const override;
    void refreshCursorClip(bool active, bool reset) override;
    void restoreArrowCursor() override;
    QPoint overlayGlobalTopLeft() const override;
    int frameMargin() const override;
    int naviMode() const override;
    QString configName() const override;
    bool isWindowVisible() const override { return isVisible(); }
    void setWindowMouseTracking(bool on) override { setMouseTracking(on); }
    void setBlankCursor() override;
    QPoint mapToRender(const QPoint &global) const override;
    void clearMousePressed() override;
    QWidget *windowWidget() override { return this; }
    QRect sideDialogPlace(int width) const override;
    QWidget *toolbarWidget(const QString &actionName) const override;
    QList<QAction *> boundToolbarActions() const override;
    void triggerToolbarAction(QAction *action) override;
    void reloadToolbarItems(bool skipCheck) override;
    void editToolbar() override { clickToolBarEdit(); }
    void notifyRtcTimeout() override { emit sigRtcTimeout(); }
    void triggerBossKey(bool on) override { emit sigTriggerBosskeyWithParam(on); }
    // A mapped key reaches the phone: a window shortcut on it is switched off.
    void suspendShortcut(int key) override;
    void restoreShortcuts() override;
    // Asked by the script dialog.
    bool isScriptPlaying() const override;
    QString scriptBusyTip() const override;
    void showScriptPlayBar(InputRecordItemWidget *item) override;
    void hideScriptPlayBar() override;

    // Owned parts.
    PhoneInputMethod *inputMethod() const { return m_inputMethod; }
    WindowShortcuts *shortcuts() const { return m_shortcuts; }
    ScriptBars *scriptBars() const { return m_scriptBars; }
    WindowTools *tools() const { return m_tools; }
    ScreenshotRoad *screenshots() const { return m_screenshots; }
    WindowMenu *windowMenu() const { return m_windowMenu; }
    WindowUpload *upload() const { return m_upload; }
    WindowToolbar *toolbar() const { return m_toolbar; }
    WindowTitleBar *windowTitleBar() const { return m_titleBar; }
    MousePositionBox *positionBox() const { return m_posBox; }
    KeymapToggle *keymapToggle() const { return m_keymapToggle; }
    WindowLayout *windowLayout() const { return m_layout; }
    WindowStates *windowStates() const { return m_states; }
    WindowSwitch *windowSwitch() const { return m_switch; }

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
    void replayInputScript();

    // The window's slots as the rest of the program names them.
public slots:
    void closeApp() override;
    void setToolbarOpenClose(bool open);
    void clickFullscreen();
    void onToggleFullScreenPressed();
    void slotShowMaxRestore();
    void timerHideToolbar();
    void activeWindow();
    void setSaveWindowPos() override;
    void setStayOnTop();
    void alignWindow();
    void setGamepadBtnVisible(bool bVisible) override;
    void clickRotateScreen();
    void onResumeToolBar();
    void updateToolbarAppearance();
    void clickToolBarExpand();
    void clickToolBarEdit();
    void clickClipboard();
    void modifyToolbarTitleStatus(bool bSetShow);
    void onRtcTimeout();
    void clickBack();
    void clickHome();
    void clickRecentapp();
    void clickInputRecord();
    void clickKeymap();
    void modifyToolbarAndIme();
    void clickScreenshot();
    void clickGpsDialog();
    void clickADB();
    void clickCamera();
    void clickChangeResolution();

    // Message-bus services and messages.
    QVariant rightClickToGuest(QVariant *args);
    QVariant activateMainWindow(QVariant *args);
    QVariant restoreWindowStatus(QVariant *args);
    void syncChanged(QVariant *args);
    void socketReconnect(QVariant *args);

    // Targets of the connections made by initialize().
    void onUpdateRootStatus();
    void onUpdatePluginStatus();
    void onUpdateAudioStatus();
    void onUpdateSwitchButtonStatus();
    void triggerBosskeyForStatus(bool isOn);
    void restartService(int socketType);
    void onUpdateAdbStatus(int nPort);
    void onInitResolutionFromServer(int nMode, QByteArray byteArray);
    void onDownloadScreenShootFinished();
    bool onQueryForceTransport();
    void onShowTrayMsg(QString info, int delayMs, int type);
    void onShowTrayMsg(QString info, int delayMs);
    void restartService();
    void setMenu();
    void slotTitleClick();
    void clickPrevDevice();
    void clickNextDevice();
    void clickSelectOperatorAndResolution();
    void clickGamepadBtn();
    void clickWindowArrangement();
    void clickNormalRestart();
    void clickRestore();
    void clickChangeMotherboard();
    void clickUpgrade();
    void clickRenewal();
    void switchAdb(bool on);
    void onRefreshCounterTimeout();
    void onToolbarButtonClicked();
    void clickSetDisableWindowResize(bool on);
    void clickSaveWindowPos(bool on);
    void clickShowMousePos(bool on);
    void clickRoot();
    void clickGMS();
    void clickXPose();
    void clickAudioS2M();
    void clickKillProcess();
    void clickShake();
    void clickVolumeup();
    void clickVolumedown();
    void clickProfile();
    void clickUpload();
    void onCancelUpload();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    int winHitTest(QMouseEvent *event) override;

private:
    void saveWindowForNextStart();
    void setupUi();
    void registerBusNames();
    // The event at its place in the content area, where the touch managers work.
    QMouseEvent contentCopy(const QMouseEvent *event) const;
    QWheelEvent contentCopy(const QWheelEvent *event) const;
    void handleAppChanged();
    void handleWindowActivated();
    void handleDesktopTouch(QTouchEvent *event);
    void prepareToolbarAndWidgets();
    void createKeyMappingWidget();
    void makeConnections();
    void sendHostOperation(const QString &action);
    void onHostOperationAnswer(const QString &answer);
    // The side dialog's top-left corner along the window's right edge, left of
    // the toolbar when its panel docks there, in the dialog's own coordinates.
    QPoint sideDialogCorner() const;
    // A shown side dialog runs along the right edge at the window's height.
    void placeSideDialog();

    QWidget *m_renderContainer = nullptr;
    RenderWidget *m_renderWidget = nullptr;
    QHBoxLayout *m_contentLayout = nullptr;
    TipsWidget *m_tipsWidget = nullptr;
    QTimer *m_counterTimer = nullptr;
    DevInput *m_devInput = nullptr;
    KeyMappingWidget *m_keyMappingWidget = nullptr;
    std::atomic<int> m_restartCount{0};
    bool m_closing = false;
    bool m_initialized = false;
    bool m_toolbarHidden = false;
    // The mouse went down on the phone's picture: only such a press and its
    // release reach the phone, never a click on the window's own controls.
    bool m_pressInPicture = false;
    bool m_touchActive = false;
    bool m_appChangedBefore = false;
    bool m_mutedBeforeBossKey = false;

    PhoneInputMethod *m_inputMethod = nullptr;
    std::unique_ptr<DesktopKeyboard> m_keyboard;
    // Declared after the keyboard, so that it is gone first: the end of the
    // window deactivates the window, which must not reach a keyboard gone.
    std::unique_ptr<HeldInputRelease> m_heldInput;
    WindowShortcuts *m_shortcuts = nullptr;
    ScriptBars *m_scriptBars = nullptr;
    WindowTools *m_tools = nullptr;
    ScreenshotRoad *m_screenshots = nullptr;
    WindowMenu *m_windowMenu = nullptr;
    WindowUpload *m_upload = nullptr;
    FeatureSwitches *m_features = nullptr;
    WindowToolbar *m_toolbar = nullptr;
    WindowTitleBar *m_titleBar = nullptr;
    MousePositionBox *m_posBox = nullptr;
    KeymapToggle *m_keymapToggle = nullptr;
    WindowLayout *m_layout = nullptr;
    WindowStates *m_states = nullptr;
    WindowSwitch *m_switch = nullptr;
    WindowBorderDrag *m_borderDrag = nullptr;
};
