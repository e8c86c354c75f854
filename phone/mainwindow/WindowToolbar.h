#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class ClipboardDialog;
class MainWindow;
class QAction;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class RodeExpandWidget;
class RodeToolBar;
class ToolBarEdit;

// The phone window's vertical toolbar: its buttons and the action table the
// window menu adds to, the items the user's lists choose, the overflow panel,
// editor and clipboard dialog it opens, the collapsed stand-in with its
// handle, the title bar's open/close button and the full-screen slide. The
// window owns it and keeps the slots the actions start; GUI thread only.
class WindowToolbar : public QObject
{
    Q_OBJECT
public:
    using Slot = void (MainWindow::*)();

    explicit WindowToolbar(MainWindow *window);

    // Both bars and the buttons, laid out right of the picture.
    void create(QHBoxLayout *contentLayout);
    // The initialisation's half: the full-screen slide, then the handle and its timer.
    void createAnimation();
    void createToolbarHandle();
    // The open/close button at the title bar's right end, as wide as the toolbar.
    QWidget *createToolbarTitleArea(int height);

    void loadToolbarItems(bool skipCheck);
    // Connects the actions and buttons to the slots they start and records
    // the pairs for the overflow panel.
    void bindToolbarActions();
    void updateToolbarAppearance();
    void reloadToolbarItems(bool skipCheck);
    // button: the one clicked, which the panel opens beside; null for none.
    void clickToolBarExpand(QWidget *button);
    void clickToolBarEdit();
    void clickClipboard();
    void modifyToolbarTitleStatus(bool bSetShow);
    void showToolbar();
    void hideToolbar();
    // In full screen the toolbar slides away after the delay, unless hidden.
    void startToolbarHideTimer(int ms);
    // Full screen: the pointer near the right edge keeps the toolbar, or
    // brings the strip that stands in for it once it slid away; farther off
    // the toolbar goes after the hide delay. fromRight: pixels to that edge.
    void followPointerInFullScreen(int fromRight);
    // A left press on the shown strip brings the toolbar back: true then.
    bool takePressOnStrip(const QPoint &globalPos);
    void timerHideToolbar();
    // The pointer is on the shown toolbar or on its strip: neither goes then.
    // Asked of the desktop: the window hears no pointer over the bars, whose
    // buttons are windows of their own beside the video.
    bool isPointerOnBar() const;

    // An action of the window's own, found by toolbarAction() under its name.
    void registerAction(QAction *action);
    QAction *toolbarAction(const QString &objectName) const { return m_actions.value(objectName); }
    QWidget *toolbarWidget(const QString &actionName) const;
    void triggerToolbarAction(QAction *action);
    QHash<QAction *, Slot> toolbarActionSlots() const { return m_toolbarActionSlots; }
    QList<int> toolbarItemIds() const { return m_toolbarItemIds; }
    RodeToolBar *shapeToolBar() const { return m_shapeToolBar; }
    QToolBar *emptyToolBar() const { return m_emptyToolBar; }
    QLabel *expandNewFeatureDot() const { return m_expandNewFeature; }
    RodeExpandWidget *expandWidget() const { return m_expandWidget; }
    ToolBarEdit *toolBarEdit() const { return m_toolBarEdit; }
    ClipboardDialog *clipboardDialog() const { return m_clipboardDialog; }
    QTimer *hideTimer() const { return m_toolbarHideTimer; }
    QPropertyAnimation *animation() const { return m_toolbarAnimation; }
    int toolbarHideDelay() const { return m_toolbarHideDelay; }

private:
    void addToolbarButtons();
    void bindToolbarAction(QAction *action, Slot slot);
    void onExpandWidgetClosing();

    MainWindow *m_window;
    QHBoxLayout *m_contentLayout = nullptr;
    RodeToolBar *m_shapeToolBar = nullptr;
    QToolBar *m_emptyToolBar = nullptr;
    QMap<QString, QAction *> m_actions;
    QLabel *m_expandNewFeature = nullptr;
    QList<int> m_toolbarItemIds;
    RodeExpandWidget *m_expandWidget = nullptr;
    ToolBarEdit *m_toolBarEdit = nullptr;
    ClipboardDialog *m_clipboardDialog = nullptr;
    QWidget *m_toolbarHandle = nullptr;
    QWidget *m_toolbarTitleArea = nullptr;
    QToolButton *m_toolbarOpenButton = nullptr;
    QHash<QAction *, Slot> m_toolbarActionSlots;
    // The spacers are made anew on every load; deleting the action deletes its widget.
    QAction *m_toolbarStretch = nullptr;
    QAction *m_toolbarGap = nullptr;
    QPropertyAnimation *m_toolbarAnimation = nullptr;
    QTimer *m_toolbarHideTimer = nullptr;
    int m_toolbarHideDelay = 1500;
};
