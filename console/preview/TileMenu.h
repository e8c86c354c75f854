#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class PreviewItem;
struct ChildAccountInfo;
class QAction;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPoint;
class QPushButton;
class QVariant;
class QWidgetAction;

// The tile's menu: who the phone is, its device actions, the shop's pages,
// the group move, the child accounts that may use it and its ADB switch; and
// the tile's payment buttons. Its parts live as long as the tile; the menu
// itself only while it is open.
class TileMenu : public QObject
{
    Q_OBJECT
public:
    explicit TileMenu(PreviewItem &tile);
    ~TileMenu() override;

    // The identity rows of the bound phone, and a fresh port report.
    void fillMenuRows();
    // The menu at a global position; nothing for a tile without a phone.
    void showMenu(const QPoint &position);
    void moveToGroup(const QString &groupName, const QString &groupId, const QString &currentName);
    // Aborts the child-account requests; none may reach a tile half gone.
    void endRequests();

    void onbtnClickMenu();
    void checkShowMenu(QVariant *data);
    void onbtnClickCopyUuid();
    void onbtnClickSwitchAdbConnect(bool checked);
    void onAdbPortUpdated(const QString &uuid, const QString &port);
    void onactClickUpgrade();
    void onactClickRenewal();
    void onbtnClickPayment(const QObject *button);
    void onactClickAuthorization();
    void onRequestModifyChildAccountDevicesFinished(QNetworkReply *reply);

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

private:
    void fillDistributeMenu();
    void fillGroupMenu();
    void assignToChildAccount(const ChildAccountInfo &account, bool assigned);

    PreviewItem &m_tile;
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
