#pragma once

#include "phone_page/PhoneSelection.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>

class GroupInfo;
class ItemInfo;
class PhoneTableView;
class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class RodeSearchEdit;

// The list in which a page picks phones of one package: grouped copies of the
// phones, a search text, an expiry filter, sorting by name or expiry, and
// check marks on single phones, groups, everything or a Shift range. The page
// owns one, configures it, places its two widgets and hooks its own steps in.
// The copies belong to the panel; checking them never touches the phone model.
class DeviceSelectionPanel : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        int listWidth = 318;
        int selectAllHeight = 28;
        // 1: no group actions; 2: also paints each phone's code slot.
        int viewMode = 1;
    };

    // The page's steps, all optional.
    struct Hooks
    {
        // First of every refresh.
        std::function<void()> beforeRefresh;
        // A group of the loaded phones that may be listed at all.
        std::function<bool(const GroupInfo *)> groupFilter;
        // A phone that may be listed at all (before search and expiry filter).
        std::function<bool(const ItemInfo *)> phoneFilter;
        // After sorting, before the code slots are numbered; returns how many
        // selected phones get a slot (view mode 2), -1 for none.
        std::function<int()> afterSorting;
        // The number of selected phones differs from the last refresh.
        std::function<void(int)> countChanged;
        // After every refresh, with the selected uuids in display order.
        std::function<void(const QStringList &)> afterRefresh;
        std::function<void()> afterCheckClick;
        std::function<void()> afterSelectAll;
        std::function<void()> afterFolding;
    };

    DeviceSelectionPanel(const Options &options, QWidget *page);
    ~DeviceSelectionPanel() override;

    void setHooks(const Hooks &hooks) { m_hooks = hooks; }

    QWidget *listPanel() const { return m_listPanel; }
    QLabel *selectedCountLabel() const { return m_selectedCountLabel; }
    PhoneTableView *view() const { return m_view; }
    QCheckBox *selectAllBox() const { return m_selectAllBox; }
    QPushButton *selectAllOverlay() const { return m_selectAllOverlay; }
    RodeSearchEdit *searchEdit() const { return m_searchEdit; }
    QPushButton *sortButton() const { return m_sortButton; }
    QPushButton *filterButton() const { return m_filterButton; }
    QMenu *sortMenu() const { return m_sortMenu; }
    QMenu *filterMenu() const { return m_filterMenu; }

    const QList<GroupInfo *> &sourceGroups() const { return m_sourceGroups; }
    const QList<GroupInfo *> &displayGroups() const { return m_displayGroups; }
    QStringList selectedUuids() const { return m_selectedUuids; }
    int sortType() const { return m_sortType; }
    bool sortDescending() const { return m_sortDescending; }
    int filterType() const { return m_filterType; }
    PhoneSelection::Anchor anchor() const { return m_anchor; }

    // Replaces the listed phones with fresh, unchecked copies of these; tag
    // goes on every group (a package's module code).
    void loadDevices(const QStringList &uuids, const QVariant &tag);
    void refreshDeviceList();
    void clearDisplayGroups();
    void clearSourceGroups();

    // The upgrade page's rule: a group passes unless an upgrade package of its
    // model's package type offers no target other than the model itself.
    static bool passesUpgradeFilter(const GroupInfo *group);
    // Whether a phone passes the search text and the expiry filter.
    static bool passesPhoneFilter(const ItemInfo *phone, const QString &search, int filterType);
    // Sorts one group's phones in list order (stable).
    static void sortPhones(QList<ItemInfo *> &phones, int sortType, bool descending);

public slots:
    void onchkClickSelectAll();
    void onleFilterTextChanged();
    void onbtnClickSort();
    void onbtnClickFilter();
    void onactionSelectSortDirection();
    void onactionSelectSortType();
    void onactionSelectFilterType();
    void onSelectAllGroup(GroupInfo *groupInfo);
    void onSelectItem(ItemInfo *itemInfo);
    void onExpandGroup(GroupInfo *groupInfo);
    void onResetAllHoverStatus();
    void onResetAllPressStatus();

private:
    bool shiftHeld() const;
    void setFilterFlag();
    void showGroupsKeepingScroll();

    Options m_options;
    Hooks m_hooks;
    QWidget *m_page;
    QWidget *m_listPanel = nullptr;
    QCheckBox *m_selectAllBox = nullptr;
    QPushButton *m_selectAllOverlay = nullptr;
    RodeSearchEdit *m_searchEdit = nullptr;
    QPushButton *m_sortButton = nullptr;
    QPushButton *m_filterButton = nullptr;
    PhoneTableView *m_view = nullptr;
    QLabel *m_selectedCountLabel = nullptr;
    QMenu *m_sortMenu = nullptr;
    QMenu *m_filterMenu = nullptr;
    QAction *m_ascending = nullptr;
    QAction *m_byTime = nullptr;
    QList<QAction *> m_filterActions;

    QList<GroupInfo *> m_sourceGroups;
    QList<GroupInfo *> m_displayGroups;
    int m_sortType = 1;
    bool m_sortDescending = false;
    int m_filterType = 0;
    PhoneSelection::Anchor m_anchor;
    QStringList m_selectedUuids;
    int m_lastSelectedCount = 0;
};
