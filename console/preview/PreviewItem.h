#pragma once

#include <QAtomicInteger>
#include <QByteArray>
#include <QFrame>
#include <QMenu>

#include <functional>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "preview/PreviewPace.h"

#include <memory>

class AbstractSocketItem;
class ItemInfo;
struct ChildAccountInfo;
class QAction;
class QCheckBox;
class QLabel;
class QMovie;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QStackedWidget;
class QVariant;
class QWidgetAction;
class RevolvingLanternLabel;
class RodeLabel;
class VirtualButtonItem;

// One tile of the preview grid: one phone's picture, name and state, or, bound
// to no phone, the add-phone tile that ends the list. Lives on the GUI thread;
// bus posts from worker threads only become signals of the tile.
class PreviewItem : public QFrame
{
    Q_OBJECT
public:
    explicit PreviewItem(QWidget *parent = nullptr);
    ~PreviewItem() override;

    void setUuid(const QString &uuid, bool refresh);
    QString uuid() const { return strUuid; }
    ItemInfo *phoneInfo() const { return phone; }

    void setSyncMode(bool on);
    bool isSyncMode() const { return syncMode; }
    void setBottomBarHeight(int height);
    int bottomBarHeight() const { return barHeight; }
    void setSizeType(int type);
    int getSizeType() const { return sizeType; }
    void setProgressMovie(QMovie *movie);
    void setSelectedByFrame(bool select);
    void setPictureHover(bool on);

    void layoutChildren();
    void updateStatusText();
    void refreshRunningState();
    void refreshNow();
    // Starts the phone's window unless the tile's state refuses it.
    void openPhoneWindow(bool syncOpen);
    // The script query period and the delay of a requested check; tests
    // shorten them.
    void setScriptTimings(int periodMs, int checkDelayMs);
    // How long a request may stay unanswered before the tile restarts its
    // picture stream (every tile; tests shorten it).
    static void setStallInterval(int ms);

    QRect renewalTextRect() const;
    int textPixelSize() const;

    // The menu at a global position; nothing for a tile without a phone.
    void showMenu(const QPoint &position);
    // Asks for the group move's confirmation, then moves the phone.
    void moveToGroup(const QString &groupName, const QString &groupId, const QString &currentName);

    // State a user sees, for the grid and its tests.
    bool isEmptyTile() const { return emptyTile; }
    bool isNarrowTile() const { return narrowTile; }
    bool isHoveredTile() const { return isHovered; }
    bool isPictureHovered() const { return hoverRefresh; }
    bool isPhoneChanged() const { return phoneChanged; }
    QCheckBox *checkBox() const { return m_checkBox; }
    RodeLabel *checkLabel() const { return m_checkLabel; }
    QPushButton *moreButton() const { return m_moreButton; }
    QStackedWidget *controlStack() const { return m_controlStack; }
    QWidget *controlPage() const { return m_controlPage; }
    QPushButton *cancelAssistanceButton() const { return m_cancelAssistButton; }
    QPushButton *firstPaymentButton() const { return m_payButton; }
    QPushButton *secondPaymentButton() const { return m_payButton2; }
    QFrame *progressFrame() const { return m_progressFrame; }
    QLabel *progressText() const { return m_progressText; }
    QStackedWidget *stateStack() const { return m_stateStack; }
    RevolvingLanternLabel *syncingLabel() const { return m_syncingLabel; }
    RevolvingLanternLabel *runningLabel() const { return m_runningLabel; }
    QStackedWidget *scriptBar() const { return m_scriptBar; }
    RevolvingLanternLabel *scriptLabel() const { return m_scriptLabel; }
    QPushButton *stopScriptButton() const { return m_stopScriptButton; }
    QPushButton *renewalButton() const { return m_renewalButton; }
    QLabel *moduleTagLabel() const { return m_moduleTagLabel; }
    QWidget *selectionBorder() const { return m_selectBorder; }
    VirtualButtonItem *directOpenButton() const { return m_directOpen; }
    VirtualButtonItem *syncOpenButton() const { return m_syncOpen; }
    QMenu *openMenu() const { return m_openMenu; }
    QMenu *distributeMenu() const { return m_distributeMenu; }
    QMenu *groupMenu() const { return m_groupMenu.get(); }
    QLabel *deviceIdLabel() const { return m_idLabel; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *moduleLabel() const { return m_moduleLabel; }
    QLabel *adbLabel() const { return m_adbLabel; }
    QPushButton *copyUuidButton() const { return m_copyButton; }
    QPushButton *renameButton() const { return m_renameButton; }
    QPushButton *adbSwitch() const { return m_adbSwitch; }
    QNetworkAccessManager *menuNetwork() const { return m_network; }
    const QTimer &previewTimerRef() const { return previewTimer; }
    const QTimer &hoverTimerRef() const { return hoverTimer; }

signals:
    void itemSelectChanged(const QString &strUuid);
    void needRefresh();
    void sigStartPreviewTimer(int msec);
    void sigHideProgressFrame();
    void sigDeviceNeedWait(const QStringList &lstParam);
    void sigStartTimerForCheckPing();
    void sigUpdateRunningScriptStatus();
    void sigCheckScriptStatusImmediately(const QString &strUuid);
    void sigUpdate();
    void sigSyncItemChanged();
    void sigOutmigtationWithoutData(const QString &strUuid);
    void sigOutmigtation(const QString &strUuid);
    void sigReceivePrevDataFromSyncSocket(const QString &strUuid, const QByteArray &result);
    void sigDeviceReopen(const QString &strUuid, bool bSyncOpen);
    void sigChangeNameTag(const QString &strUuid);
    void sigClickAddGroup();

public slots:
    // Preview passes; the stream itself is the live-preview work's.
    void onTimeoutPreview();
    void onTimeoutPreviewByMouseHover();
    void onTimeoutWaiting();
    void manuallyRefresh();
    void onStartPreviewTimer(int msec);
    void forceRefresh(QVariant *data);
    void onReceivePrevDataFromSyncSocket(const QString &strUuid, const QByteArray &result);

    // Running script of the phone.
    void onTimeoutScript();
    void onbtnClickStopScript();
    void onRestartScriptTimer();
    void checkScriptStatusImmediately(QVariant *data);
    void onRefreshScriptStatus();
    void onCheckScriptStatusImmediately(const QString &strUuid);

    // Device actions.
    void onactClickRestart();
    void onactClickRestore();
    void onactClickChangeMotherboard();
    void onactClickDestory();
    void onbtnClickCancelRemoteAssistance();
    void onStartTimerForCheckPing();
    void onPingCheckTimeout();

    // Opening the phone's window.
    void deviceReopen(QVariant *data);
    void onDeviceReopen(const QString &strUuid, bool bSyncOpen);
    // A window of the phone ended, whichever tile opened it.
    void onPhoneWindowFinished(const QString &uuid);

    // Requests of the main window: refresh this phone's picture, or ask for
    // its running script (an empty uuid means every tile).
    void onRefreshItem(const QString &strUuid);
    void onRefreshScriptStatusRequest(const QString &strUuid);

    // Tile menu and shop.
    void onbtnClickMenu();
    void checkShowMenu(QVariant *data);
    void onbtnClickCopyUuid();
    void onbtnClickSwitchAdbConnect(bool checked);
    void onAdbPortUpdated(const QString &strUuid, const QString &strPort);
    void onactClickUpgrade();
    void onactClickRenewal();
    void onbtnClickPayment();
    void onactClickAuthorization();
    void onRequestModifyChildAccountDevicesFinished(QNetworkReply *reply);

    void onChkClickSelect();
    void runningStatusChanged(const QString &strUuid);
    void syncItemChanged(QVariant *data);
    void onSyncItemChanged();
    void deviceNeedWait(QVariant *data);
    void onDeviceNeedWait(const QStringList &lstParam);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void paintAddTile(QPainter &painter);
    void paintExpired(QPainter &painter);
    void paintPreview(QPainter &painter);

private:
    void buildChildren();
    void initMenu();
    // The identity rows of the bound phone, and a fresh port report.
    void fillMenuRows();
    void fillDistributeMenu();
    void fillGroupMenu();
    void assignToChildAccount(const ChildAccountInfo &account, bool assigned);
    // Where a click on the second payment button counts: the renewal link.
    QRect renewalLinkArea() const;
    void applyNarrowCheck();
    bool windowRuns() const;
    bool isLandscape() const { return sizeType % 2 == 1; }
    int pictureHeight() const { return height() - barHeight; }
    void paintOpenButton(QPainter &painter, VirtualButtonItem *button, const QString &icon);
    void paintPlayIcon(QPainter &painter);
    void stopPhonePreview(const QString &uuid);
    void connectMainWindow();
    void requestPreview(int interval, bool syncSelected, int W, int H);
    void onScriptReply(const QByteArray &reply);
    void sendHostCommandForTile(const char *command, std::function<void(QByteArray)> callback);
    bool confirm(const QString &text, int msgType);

    // Lets callbacks on other threads reach the tile only while it lives.
    struct Guard;
    std::shared_ptr<Guard> m_guard;
    int m_scriptPeriod = 30000;
    int m_scriptCheckDelay = 2000;

    QString strUuid;
    ItemInfo *phone = nullptr;
    int barHeight = 36;
    int sizeType = 0;
    bool emptyTile = false;
    bool maintaining = false;
    bool optimizing = false;
    bool expired = false;
    bool cloning = false;
    bool inAssistance = false;
    bool noClick = false;
    bool phoneChanged = false;
    int keptStatus = 0;
    QString keptAddress;
    int keptPort = 0;
    bool isHovered = false;
    bool hoverRefresh = false;
    bool isPressed = false;
    bool syncMode = false;
    bool narrowTile = false;
    QTimer previewTimer;
    QTimer scriptTimer;
    QTimer hoverTimer;
    QTimer pingPollTimer;
    // The first script check of the phone the tile shows. One timer per tile:
    // a timer per page turn piles up thousands while pages are leafed
    // through, and each start or stop of any timer walks them all.
    QTimer scriptCheckTimer;
    AbstractSocketItem *pingSocket = nullptr;
    int pingCountdown = 0;
    PreviewPace::FrameAssembler frameBuffer;
    QMutex bufferLock;
    QMutex phoneLock;
    // Set on the GUI thread, cleared by the preview channel's thread.
    QAtomicInteger<int> frameOutstanding{0};
    int framePollMs = 0;
    // Pictures the stream brought, counted by the channel's thread.
    QAtomicInteger<quint32> picturesReceived{0};
    PreviewPace::StreamWatch streamWatch;
    // Spreads the tiles' passes; seeded per phone.
    QRandomGenerator passSpread;
    bool scriptStopped = false;

    QStackedWidget *m_controlStack = nullptr;
    QWidget *m_controlPage = nullptr;
    QCheckBox *m_checkBox = nullptr;
    RodeLabel *m_checkLabel = nullptr;
    QPushButton *m_moreButton = nullptr;
    QPushButton *m_cancelAssistButton = nullptr;
    QPushButton *m_payButton = nullptr;
    QPushButton *m_payButton2 = nullptr;
    QFrame *m_progressFrame = nullptr;
    QWidget *m_progressBox = nullptr;
    QLabel *m_progressText = nullptr;
    QWidget *m_progressSpacer = nullptr;
    QLabel *m_progressLine = nullptr;
    VirtualButtonItem *m_directOpen = nullptr;
    VirtualButtonItem *m_syncOpen = nullptr;
    QStackedWidget *m_stateStack = nullptr;
    RevolvingLanternLabel *m_syncingLabel = nullptr;
    RevolvingLanternLabel *m_runningLabel = nullptr;
    QStackedWidget *m_scriptBar = nullptr;
    RevolvingLanternLabel *m_scriptLabel = nullptr;
    QPushButton *m_stopScriptButton = nullptr;
    QPushButton *m_renewalButton = nullptr;
    QLabel *m_moduleTagLabel = nullptr;
    QWidget *m_selectBorder = nullptr;

    // The menu's parts live as long as the tile; the menu itself only while
    // it is open.
    QMenu *m_distributeMenu = nullptr;
    std::unique_ptr<QMenu> m_groupMenu;
    QWidgetAction *m_idRow = nullptr;
    QWidgetAction *m_nameRow = nullptr;
    QWidgetAction *m_moduleRow = nullptr;
    QWidgetAction *m_adbRow = nullptr;
    QLabel *m_idLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_moduleLabel = nullptr;
    QLabel *m_adbLabel = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_renameButton = nullptr;
    QPushButton *m_adbSwitch = nullptr;
    QAction *m_actRestart = nullptr;
    QAction *m_actRestore = nullptr;
    QAction *m_actChangeMotherBoard = nullptr;
    QAction *m_actUpgrade = nullptr;
    QAction *m_actRenewal = nullptr;
    QAction *m_actDestory = nullptr;
    QAction *m_actAddGroup = nullptr;
    QPointer<QMenu> m_openMenu;
    QNetworkAccessManager *m_network = nullptr;
};
