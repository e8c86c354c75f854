#pragma once

#include "phone_page/NamePrompts.h"
#include "phone_page/PhoneSelection.h"
#include "phone_page/PhoneSortOrder.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QVariant>
#include <QWidget>

#include <functional>

class AccountInfoRefresh;
class AdInfoSmallWidget;
struct ChildAccountInfo;
class AdbBatchDialog;
class GroupInfo;
class InputRecordDialog;
class ItemInfo;
class ListRefreshTimers;
class MsgPlayWindow;
class PhoneTableView;
class PreviewViewSettings;
class PreviewWidget;
class RefreshCountdown;
class QCheckBox;
class QAction;
class QDialog;
class QMenu;
class QLabel;
class QModelIndex;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QStackedWidget;
class RevolvingButton;
class RodeSearchEdit;
class ToolbarTextFitter;
class customHeaderView;

// The console's phone manager page: the account's phones as a grouped,
// filtered and sorted list on the left and as preview tiles on the right,
// with the toolbar above the tiles. It keeps the phone list current from the
// web service, refreshes the account information and answers the window
// link's questions about neighbouring phones. Lives on the GUI thread; the
// bus slots that workers may reach hand their work over to it.
class DuvurAvoriveWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DuvurAvoriveWidget(QWidget *parent);
    ~DuvurAvoriveWidget() override;

    // With grouping the current group, without it the default group's id ("0" when none).
    QString currentGroupId() const;
    void setCurrentGroup(const QString &groupId);
    // Every selected phone of the display list, in display order.
    QList<ItemInfo *> selectedPhones() const;
    void refreshListKeepScroll();
    void clearDisplayGroups();
    bool lessPhone(const ItemInfo *a, const ItemInfo *b) const { return m_sort.lessPhone(a, b); }
    bool lessGroup(const GroupInfo *a, const GroupInfo *b) const { return m_sort.lessGroup(a, b); }

    const QList<GroupInfo *> &displayGroups() const { return m_displayGroups; }
    const PhoneSortOrder &sortOrder() const { return m_sort; }
    int renewalFilter() const { return m_renewalFilter; }
    PhoneTableView *listView() const { return m_listView; }
    customHeaderView *headerView() const { return m_header; }
    RodeSearchEdit *searchEdit() const { return m_searchEdit; }
    RevolvingButton *renewalButton() const { return m_renewalButton; }
    QPushButton *refreshButton() const { return m_refreshButton; }
    QPushButton *groupManagerButton() const { return m_groupManagerButton; }
    QPushButton *groupingSwitch() const { return m_groupingSwitch; }
    QPushButton *onlySelectedSwitch() const { return m_onlySelectedSwitch; }
    QPushButton *destroyButton() const { return m_destroyButton; }
    QStackedWidget *topBar() const { return m_topBar; }
    PreviewWidget *previewWidget() const { return m_preview; }
    int refreshCounter() const;
    // The quiet time after the last "UPDATE_DATA" before the list is rebuilt (100 ms).
    void setDataRefreshInterval(int msecs);

signals:
    void sig_getDeviceList(QVariant *var = nullptr);
    void sig_addGroupFinished(const QString &strGroupName, const QString &strGroupId);
    void sig_syncItemChanged();

public slots:
    // Window-link and bus services.
    QVariant queryNextDevice(QVariant *variant);
    QVariant queryDeviceList(QVariant *variant);
    QVariant getCurrentSelectDevices(QVariant *variant = nullptr);
    QVariant getCurrentBarrageWidth(QVariant *variant = nullptr);
    void queryRemoteDeviceList(QVariant *variant = nullptr);
    void phoneFinished(const QString &strUuid);
    void onRefreshCounterTimeout();

    void onLogin(QVariant *variant);
    void onLogout(QVariant *variant);
    void updateDateFromOther(QVariant *variant);
    void updateDateFromOtherNoArg();
    void syncItemChanged(QVariant *variant = nullptr);
    void onSyncItemChanged();
    void queryUserInfoFinished(QVariant *variant = nullptr);
    void onCustomMenuForPreview(const QPoint &pos);
    void onRefreshForExpandTimeout();
    void msgPlayPrep();
    void onbtnClickRefresh();
    void onactionClickBatchRunScript();

    // The display list.
    void updateDate(QVariant *variant = nullptr);
    void onRefreshDataList();
    void onbtnClickEnableGroup();
    void onbtnClickShowSuggestRenewalDevices();
    void onleFilterTextChanged(const QString &text);
    void onbtnClickSwitchPrevMode();

    // The account information.
    void queryUserInfo(QVariant *variant = nullptr);
    void onRequestUserInfoFinished(QNetworkReply *reply);

    // The preview's view settings.
    void onbtnClickChangePreviewMode();
    void onbtnClickSetCustomPrevSize();
    void onSliderCustomValueChanged(int value);
    void onTimeroutCustomSizeChanged();

    // Selection.
    void onchkClickSelectAll();
    void onchkClickSelectAllInPage();
    void selectCountChanged(int nCount);
    void onbtnClickSelectReverse();
    void onchkClickSelectReverseInPage();
    void refreshSelectState();
    void onSelectAllGroup(GroupInfo *groupInfo);
    void onSelectItem(ItemInfo *itemInfo, const QModelIndex &index);
    void phoneRunned(const QString &strUuid);
    void updateDateFromPreview(QVariant *variant = nullptr);

    // Menus and batch operations.
    void onbtnClickDeviceManager();
    void onbtnClickAuthorization();
    void onbtnClickAuthorizationManager();
    void onbtnClickAppManager();
    void onbtnClickOperator();
    void onbtnClickBatchClonePhone();
    void onactionClickBatchDestoryExpiredPhone();
    void onactionClickBatchRestart();
    void onactionClickBatchRestore();
    void onactionClickBatchNewPhone();
    void onactionClickBatchModifyName();
    void onactionClickBatchGetUuids();
    void onactionClickBatchInstallApp();
    void onactionClickBatchRunApp();
    void onactionClickBatchKillApp();
    void onactionClickBatchUninstallApp();
    void onactionClickBatchHome();
    void onactionClickBatchClearBackground();
    void onactionClickBatchShake();
    void onactionClickBatchAdb();

    // Groups, names and child accounts.
    void onDeleteGroup(GroupInfo *groupInfo);
    void onAddGroupFinished(const QString &strGroupName, const QString &strGroupId);
    void onChangeNameTag(const QString &strUuid);
    void onbtnClickGroupManager();
    void onactionClickAddGroup();
    void onactionClickBatchChangeGroup();
    void onGroupRename(const QString &groupId, const QString &oldName, const QString &newName);
    void onItemRename(const QString &uuid, const QString &oldName, const QString &newName);
    void onRequestModifyChildAccountDevicesFinished(QNetworkReply *reply);
    // A child entry of the device-manager menu: the selected phones join the child's phones.
    void assignSelectedToChildAccount(const ChildAccountInfo &account);

    // Sync mode.
    void onbtnClickSwitchSyncMode();

public:
    bool isSyncModeOn() const { return m_syncModeOn; }
    QPushButton *syncSwitch() const { return m_syncSwitch; }
    // Asks for the speed of synchronised operation before sync mode starts:
    // 0 fast, 1 average, 2 slow, or -1 when the user cancels. Without one the
    // speed dialog asks; tests answer here.
    using SyncDelayPrompt = std::function<int(QWidget *parent)>;
    void setSyncDelayPrompt(SyncDelayPrompt prompt) { m_syncDelayPrompt = std::move(prompt); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildListPane(QWidget *pane, int prevMode);
    void buildToolbar(QWidget *toolbarPage, int prevMode);
    void connectListView();
    void registerBusNames();
    void restoreSortState(bool enableGroup);
    void onSectionClicked(int section);
    void onExpandGroup(GroupInfo *group);
    void onDeviceListReload();
    // True when the shown list holds a phone record the model no longer has.
    bool showsDroppedPhones() const;
    void onDeviceListReply(const QByteArray &body);
    void resetHoverFlags();
    void resetPressFlags();
    void updateRenewalNotice();
    void collapseOtherGroups();
    bool grouping() const;
    void setHeaderLabels();
    void fitGroupSection();
    QPushButton *makeToolbarButton(const QString &text, const QString &image, const QString &disabledImage);
    QByteArray encodedReply(const QJsonObject &object) const;
    QList<ItemInfo *> neighboursOf(const QString &uuid) const;

    // Widgets.
    QWidget *m_listPane = nullptr;
    QCheckBox *m_listCheckBox = nullptr;
    QPushButton *m_listMenuButton = nullptr;
    QPushButton *m_groupingSwitch = nullptr;
    QLabel *m_groupingLabel = nullptr;
    QPushButton *m_groupManagerButton = nullptr;
    RodeSearchEdit *m_searchEdit = nullptr;
    customHeaderView *m_header = nullptr;
    PhoneTableView *m_listView = nullptr;
    AdInfoSmallWidget *m_advert = nullptr;
    RevolvingButton *m_renewalButton = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QStackedWidget *m_topBar = nullptr;
    QWidget *m_toolbarPage = nullptr;
    QWidget *m_noticePage = nullptr;
    PreviewWidget *m_preview = nullptr;
    PreviewViewSettings *m_viewSettings = nullptr;
    ToolbarTextFitter *m_toolbarFit = nullptr;
    RefreshCountdown *m_countdown = nullptr;
    AccountInfoRefresh *m_accountInfo = nullptr;
    MsgPlayWindow *m_msgPlayWindow = nullptr;
    InputRecordDialog *m_scriptWindow = nullptr;
    AdbBatchDialog *m_adbDialog = nullptr;
    QCheckBox *m_pageCheckBox = nullptr;
    QPushButton *m_pageMenuButton = nullptr;
    QPushButton *m_deviceManagerButton = nullptr;
    QPushButton *m_appManagerButton = nullptr;
    QPushButton *m_batchOperatorButton = nullptr;
    QPushButton *m_syncSwitch = nullptr;
    QPushButton *m_destroyButton = nullptr;
    QPushButton *m_cloneButton = nullptr;
    QPushButton *m_onlySelectedSwitch = nullptr;
    QNetworkAccessManager *m_childAccountNetwork = nullptr;

    ListRefreshTimers *m_listRefresh = nullptr;

    // Page state.
    QString m_currentGroupId;
    QList<GroupInfo *> m_displayGroups;
    QList<GroupInfo *> *m_modelGroups = nullptr;
    bool m_syncModeOn = false;
    PhoneSortOrder m_sort;
    int m_renewalFilter = 0;
    bool m_expandOnce = false;
    bool m_oneGroupExpanded = true;

    // The group-name and name-tag prompts.
    NamePrompts m_namePrompts { this };

    // Selection, menus and batch operations.
    // The phones the whole-list commands act on: all display phones while only
    // selected phones are shown, else the grid's list.
    QList<ItemInfo *> selectionCandidates() const;
    bool shiftHeld() const;
    // Repaints the list and the boxes after a whole-list selection command.
    void afterSelectionCommand();
    void reverseSelection();
    void reverseSelectionInPage();
    // For the sync mode too: the most phones one synchronisation may drive, and
    // the box that tells the user so.
    int syncLimit() const;
    void showSyncLimitReached();
    QMenu *newMenu() const;
    QAction *addMenuAction(QMenu *menu, const QString &icon, const QString &text, void (DuvurAvoriveWidget::*slot)());
    void execToolbarMenu(QMenu *menu, const QPushButton *button);
    void execSelectionMenu(QMenu *menu, const QPushButton *button);
    // (uuid, nametag) of the selected phones whose package has the feature;
    // counter, when given, counts the others.
    QList<QPair<QString, QString>> selectedPhonesSupporting(int feature, int *counter = nullptr) const;
    void enableAdbFor(const QList<QPair<QString, QString>> &phones);
    bool confirmBatch(const QString &title, const QString &text, int msgType, bool askCheck);
    void showNotice(const QString &text);
    void runAppDialog(QDialog *dialog);
    void refreshPreviewLater();
    void sendBatchRename(const QString &prefix, int start);

    QLabel *m_syncLabel = nullptr;
    PhoneSelection::Anchor m_selectAnchor;

    // Sync mode.
    void setSyncModeShown(bool on);
    void showSyncNeedsSelection();
    SyncDelayPrompt m_syncDelayPrompt;
};
