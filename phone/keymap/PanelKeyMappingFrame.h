/*
 * Declares the panel that connects the key-mapping editor, the message bus and the Qt controls.
 * Requests come in through SideFrame's overrides, through slots that the bus finds by name, and
 * through the signals of the panel's own widgets. The modes and switches shown are copies of the
 * editor's state, so code that changes the editor elsewhere has to have refreshModeState called to
 * bring the panel up to date. The little state kept here covers the macro-editing flag, the saved
 * list index, the file chooser and the waiting opacity timer.
 */
#pragma once

#include "keymap/DBItem.h"
#include "keymap/SideFrame.h"

#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <QVariant>

#include <functional>

// Forward declarations are enough because the class holds these types only by pointer or
// reference; code that uses their members has to include their headers.
class ChangeNameDialog;
class CreateConfigDialog;
class CustomConfigListView;
class KeyMappingEditor;
class KeyMappingToolItem;
class QAction;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QTimer;

// The key-mapping editor's control board beside the phone picture: operator
// and navigation modes, the foreground app's configurations with their
// operations, the mapping tools, the mapping and display switches, the hints'
// opacity, Save and Cancel. It owns no key-mapping data: it reads the editor
// (KeyMappingEditor), changes it through its "KEYMAPPING_*" services, and
// reads and writes stored configurations through KeymapStore.
class PanelKeyMappingFrame : public SideFrame
{
    Q_OBJECT
public:
    // Asks for a file: save or open, with a title, a proposed file and a
    // filter; a null text when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, bool save, const QString &title,
                                              const QString &proposed, const QString &filter)>;

    // A null editor is the current one.
    explicit PanelKeyMappingFrame(QWidget *parent = nullptr, KeyMappingEditor *editor = nullptr);
    ~PanelKeyMappingFrame() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    // {"PanelKeyMappingFrame", "show" or anything else}.
    bool setParams(const QStringList &params) override;
    // Closing is never refused here; the question about saving comes later, from onHide.
    bool canClose() override { return true; }
    void onShow() override;
    void onHide() override;

    // Replaces the standard dialogs, for instance with a function that returns a fixed path. An
    // empty function makes every choice look cancelled.
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    // Sends no key-mapping commands for the states it sets, so it can follow any change in the
    // editor.
    void refreshModeState();
    void setControlsEnabled(bool on);
    // Takes 0, 1 or 2; another number leaves the tools on show as they are.
    void switchNavigationMode(int mode);
    // Tools without a place in modeList's layout end up hidden, not deleted.
    void layoutTools(const QStringList &modeList);
    // Shows the editor's opacity without sending it back as a change.
    void showStoredOpacity();

    // Configuration operations.
    void refreshConfigList();
    QList<DBItem> buildConfigRows(const QList<DBItem> &rows) const;
    void createConfig();
    void restoreConfig(const QString &name);
    void deleteConfig(const QString &name);
    void renameConfig(const QString &oldName);

    // For tests and the side dialog's title bar.
    QPushButton *menuButton() const { return m_menuButton; }
    // These pointers are filled in while the constructor runs and do not change later. The widgets
    // belong to Qt parents, so callers must not delete them.
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *keyModeButton() const { return m_keyModeButton; }
    QPushButton *joyModeButton() const { return m_joyModeButton; }
    QPushButton *reloadButton() const { return m_reloadButton; }
    QPushButton *mappingSwitch() const { return m_mappingSwitch; }
    QPushButton *showModeSwitch() const { return m_showModeSwitch; }
    QPushButton *baseTabButton() const { return m_baseTabButton; }
    QPushButton *advancedTabButton() const { return m_advancedTabButton; }
    QRadioButton *wasdRadio() const { return m_wasdRadio; }
    QRadioButton *lolRadio() const { return m_lolRadio; }
    QSlider *opacitySlider() const { return m_opacitySlider; }
    QLabel *opacityValueLabel() const { return m_opacityValueLabel; }
    QComboBox *configCombo() const { return m_configCombo; }
    CustomConfigListView *configList() const { return m_configList; }
    QMenu *configMenu() const { return m_configMenu; }
    QAction *importAction() const { return m_importAction; }
    QAction *exportAction() const { return m_exportAction; }
    QAction *resetAllAction() const { return m_resetAllAction; }
    CreateConfigDialog *createDialog() const { return m_createDialog; }
    ChangeNameDialog *renameDialog() const { return m_renameDialog; }
    // Refers to the live list, with hidden tools included; whether a tool is on offer has to be
    // asked of the item.
    const QList<KeyMappingToolItem *> &toolItems() const { return m_toolItems; }
    // Every layoutTools call empties and refills both grids, so layout items taken from them must
    // not be kept.
    QGridLayout *baseGrid() const { return m_baseGrid; }
    QGridLayout *advancedGrid() const { return m_advancedGrid; }
    QStackedWidget *toolStack() const { return m_toolStack; }
    QModelIndex savedListIndex() const { return m_savedListIndex; }
    bool macroEditMode() const { return m_macroEditMode; }

public slots:
    // Slots reached over the bus take a QVariant pointer, which may be null, and return a
    // QVariant. Their names are repeated as text in registerOnBus.
    QVariant setReloadEnable(QVariant *payload);
    QVariant receiveNewAppName(QVariant *payload);
    QVariant closePanelByParent(QVariant *payload);
    void reloadCurrentConfig();
    void adjustListState(QString name, int nIndex = -1);
    void onMenuAboutToShow();
    void onBtnClickReload();
    void onBtnClickExport();
    void onBtnClickImport();
    void onBtnClickResetAll();
    void onComboSelectChange(QString strText);
    void clickJoyBtn();
    QVariant setMacroEditMode(QVariant *payload);
    QVariant joyDeviceChanged(QVariant *payload);
    QVariant selectJoyOperator(QVariant *payload);

private:
    void buildWidgets();
    void connectControls();
    void registerOnBus();
    void promptSaveIfDirty();
    void finishEditing();
    QString configPackage() const;
    QString chooseFile(bool save, const QString &title, const QString &proposed, const QString &filter);
    // Export and import tell how they ended.
    void showExchangeResult(const QString &text, bool done);
    void showMenu();

    // Not owned; as a reference it is bound once and cannot be moved to another editor.
    KeyMappingEditor &m_editor;
    FileChooser m_fileChooser;

    // The raw widget pointers below are not deleted by the destructor: Qt's parent-child ownership
    // releases them.
    CreateConfigDialog *m_createDialog = nullptr;
    ChangeNameDialog *m_renameDialog = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_sideWidget = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_keyModeButton = nullptr;
    QPushButton *m_joyModeButton = nullptr;
    // Empty label used as a gap, shown and hidden with the two operator buttons.
    QLabel *m_joySpacer = nullptr;
    QRadioButton *m_wasdRadio = nullptr;
    QRadioButton *m_lolRadio = nullptr;
    QWidget *m_configBlock = nullptr;
    CustomConfigListView *m_configList = nullptr;
    QComboBox *m_configCombo = nullptr;
    QPushButton *m_reloadButton = nullptr;
    QPushButton *m_menuButton = nullptr;
    QMenu *m_configMenu = nullptr;
    QAction *m_importAction = nullptr;
    QAction *m_exportAction = nullptr;
    QAction *m_resetAllAction = nullptr;
    QPushButton *m_baseTabButton = nullptr;
    QPushButton *m_advancedTabButton = nullptr;
    QWidget *m_toolBlock = nullptr;
    QStackedWidget *m_toolStack = nullptr;
    QWidget *m_basePage = nullptr;
    QWidget *m_advancedPage = nullptr;
    QGridLayout *m_baseGrid = nullptr;
    QGridLayout *m_advancedGrid = nullptr;
    // Holds every tool for the panel's life, while the parent of each one changes with the page it
    // is placed on.
    QList<KeyMappingToolItem *> m_toolItems;
    QWidget *m_switchBlock = nullptr;
    QLabel *m_mappingSwitchLabel = nullptr;
    QLabel *m_showModeLabel = nullptr;
    QLabel *m_opacityLabel = nullptr;
    QPushButton *m_mappingSwitch = nullptr;
    QPushButton *m_showModeSwitch = nullptr;
    QSlider *m_opacitySlider = nullptr;
    QLabel *m_opacityValueLabel = nullptr;
    // Runs while a user's opacity change waits to be sent; showStoredOpacity stops it, which drops
    // that change.
    QTimer *m_opacityTimer = nullptr;
    QModelIndex m_savedListIndex;
    // Set over the bus and cleared by onShow. While true, onHide leaves the editing session
    // running.
    bool m_macroEditMode = false;
};
