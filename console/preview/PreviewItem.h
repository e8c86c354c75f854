#pragma once

#include <QByteArray>
#include <QFont>
#include <QFrame>
#include <QMutex>
#include <QString>
#include <QStringList>

#include "preview/TileDeviceActions.h"
#include "preview/TileMenu.h"
#include "preview/TilePreviewStream.h"
#include "preview/TileScriptStatus.h"
#include "preview/TileWindowOpener.h"

#include <functional>
#include <memory>

class ItemInfo;
class QCheckBox;
class QLabel;
class QMenu;
class QMovie;
class QNetworkAccessManager;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVariant;
class RevolvingLanternLabel;
class RodeLabel;
struct TileGuard;
class VirtualButtonItem;

// One tile of the preview grid: one phone's picture, name and state, or, bound
// to no phone, the add-phone tile that ends the list. Lives on the GUI thread,
// where its bus roads are posted and its state is read and changed. The tile
// binds, lays out, paints and wires; its live picture, running script, device
// actions and menu are parts it owns.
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
    void openPhoneWindow(bool syncOpen) { m_window.openPhoneWindow(syncOpen); }
    // The script query period and the delay of a requested check; tests
    // shorten them.
    void setScriptTimings(int periodMs, int checkDelayMs) { m_script->setScriptTimings(periodMs, checkDelayMs); }
    // How long a request may stay unanswered before the tile restarts its
    // picture stream (every tile; tests shorten it).
    static void setStallInterval(int ms) { TilePreviewStream::setStallInterval(ms); }

    QRect renewalTextRect() const;
    int textPixelSize() const;
    // Where a click on the second payment button counts: the renewal link.
    QRect renewalLinkArea() const;

    // The menu at a global position; nothing for a tile without a phone.
    void showMenu(const QPoint &position) { m_menu->showMenu(position); }

    // For the tile's parts: the phone's states taken at binding, the lock
    // that guards the phone record against the channels' threads, and the
    // guard through which those threads reach the tile.
    bool isMaintaining() const { return maintaining; }
    bool isOptimizing() const { return optimizing; }
    bool isExpired() const { return expired; }
    bool isCloning() const { return cloning; }
    bool isInAssistance() const { return inAssistance; }
    bool isNoClick() const { return noClick; }
    // The passes ask for no picture: a phone that cannot show one.
    bool passesPaused() const { return !phoneChanged && (emptyTile || expired || maintaining || cloning || optimizing); }
    QMutex &phoneMutex() { return phoneLock; }
    std::shared_ptr<TileGuard> guard() const { return m_guard; }
    TileScriptStatus &scriptStatus() { return *m_script; }
    // The left button went down over the picture; painting shows it pressed.
    void setPointerPressed(bool on) { isPressed = on; }
    void sendHostCommandForTile(const char *command, std::function<void(QByteArray)> callback);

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
    QMenu *openMenu() const { return m_menu->openMenu(); }
    QMenu *distributeMenu() const { return m_menu->distributeMenu(); }
    QMenu *groupMenu() const { return m_menu->groupMenu(); }
    QLabel *deviceIdLabel() const { return m_menu->deviceIdLabel(); }
    QLabel *nameLabel() const { return m_menu->nameLabel(); }
    QLabel *moduleLabel() const { return m_menu->moduleLabel(); }
    QLabel *adbLabel() const { return m_menu->adbLabel(); }
    QPushButton *copyUuidButton() const { return m_menu->copyUuidButton(); }
    QPushButton *renameButton() const { return m_menu->renameButton(); }
    QPushButton *adbSwitch() const { return m_menu->adbSwitch(); }
    QNetworkAccessManager *menuNetwork() const { return m_menu->menuNetwork(); }
    const QTimer &previewTimerRef() const { return m_stream->previewTimerRef(); }
    const QTimer &hoverTimerRef() const { return m_stream->hoverTimerRef(); }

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
    void onTimeoutPreview() { m_stream->onTimeoutPreview(); }
    void onTimeoutWaiting();
    void manuallyRefresh();
    void forceRefresh(QVariant *data);
    void onReceivePrevDataFromSyncSocket(const QString &strUuid, const QByteArray &result)
    {
        m_stream->onReceivePrevDataFromSyncSocket(strUuid, result);
    }

    // Running script of the phone.
    void onTimeoutScript() { m_script->onTimeoutScript(); }
    void checkScriptStatusImmediately(QVariant *data);
    void onRefreshScriptStatus() { m_script->onRefreshScriptStatus(); }

    // Device actions.
    void onactClickRestart() { m_actions->onactClickRestart(); }
    void onactClickRestore() { m_actions->onactClickRestore(); }
    void onactClickChangeMotherboard() { m_actions->onactClickChangeMotherboard(); }
    void onactClickDestory() { m_actions->onactClickDestory(); }
    void onbtnClickCancelRemoteAssistance() { m_actions->onbtnClickCancelRemoteAssistance(); }

    // Opening the phone's window.
    void deviceReopen(QVariant *data);
    void onDeviceReopen(const QString &strUuid, bool bSyncOpen);
    // A window of the phone ended, whichever tile opened it.
    void onPhoneWindowFinished(const QString &uuid);

    // Requests of the main window: refresh this phone's picture, or ask for
    // its running script (an empty uuid means every tile).
    void onRefreshItem(const QString &strUuid);
    void onRefreshScriptStatusRequest(const QString &strUuid) { m_script->onRefreshScriptStatusRequest(strUuid); }

    // Tile menu and shop.
    void checkShowMenu(QVariant *data) { m_menu->checkShowMenu(data); }
    void onactClickAuthorization() { m_menu->onactClickAuthorization(); }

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
    void applyNarrowCheck();
    // The status text's size for the tile: its longest word within the tile's width.
    void fitProgressText();
    bool windowRuns() const;
    bool isLandscape() const { return sizeType % 2 == 1; }
    int pictureHeight() const { return height() - barHeight; }
    void paintOpenButton(QPainter &painter, VirtualButtonItem *button, const QString &icon);
    // The painter's font at the open buttons' text size.
    QFont openButtonFont() const;
    void paintPlayIcon(QPainter &painter);
    void connectMainWindow();

    // Lets callbacks on other threads reach the tile only while it lives.
    std::shared_ptr<TileGuard> m_guard;
    TileWindowOpener m_window;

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
    QMutex phoneLock;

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

    // The parts, made once the children they drive exist.
    std::unique_ptr<TilePreviewStream> m_stream;
    std::unique_ptr<TileScriptStatus> m_script;
    std::unique_ptr<TileDeviceActions> m_actions;
    std::unique_ptr<TileMenu> m_menu;
};
