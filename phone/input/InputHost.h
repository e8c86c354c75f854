#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class InputRecordItemWidget;
class MultiTouchEvent;
class QAction;
class QWidget;

// What the input engine needs of the phone window: where finished touch
// frames go, the window's switches and sizes, and its cursor; below them, what
// the window's lower parts (toolbar panels, script dialog, video session,
// start-up) ask of it. The main window implements it; tests use a fake. GUI
// thread only, unless a method says otherwise.
class InputHost
{
public:
    virtual ~InputHost() = default;

    // Writes the event to the phone as one "MULTI2:" line; false when the
    // window refused it (a press off the phone's picture) and sent nothing.
    virtual bool sendMultiTouchEvent(const MultiTouchEvent &event) = 0;
    virtual bool isKeyMappingEnabled() const = 0;
    // The phone shows its on-screen input method.
    virtual bool isInputMethodShown() const = 0;
    virtual int overlayWidth() const = 0;
    virtual int overlayHeight() const = 0;
    virtual int windowHeight() const = 0;
    virtual QString foregroundApp() const = 0;
    // Cursor clip of the video area (active, reset).
    virtual void refreshCursorClip(bool active, bool reset) = 0;
    // Arrow cursor on the video area and the key-mapping overlay.
    virtual void restoreArrowCursor() = 0;

    // Global position of the key-mapping overlay's top-left corner.
    virtual QPoint overlayGlobalTopLeft() const = 0;
    // Left and top offset of the phone picture in the render area, which
    // managers add to overlay fractions to get window coordinates.
    virtual QPoint videoOrigin() const = 0;
    virtual int frameMargin() const = 0;
    // The overlay's navigation mode: 0 keys, 1 mouse navigation, 2 the third.
    virtual int naviMode() const = 0;
    // Name of the key-mapping configuration the overlay shows.
    virtual QString configName() const = 0;
    virtual bool isWindowVisible() const = 0;
    virtual void setWindowMouseTracking(bool on) = 0;
    // Blank cursor on the video area and the overlay; restoreArrowCursor
    // undoes it.
    virtual void setBlankCursor() = 0;
    // A global point in the video area's coordinates.
    virtual QPoint mapToRender(const QPoint &global) const = 0;
    // Forgets the window's own mouse press (shooting mode takes the mouse).
    virtual void clearMousePressed() = 0;

    // A mapped key reaches the phone: a window shortcut on it is switched off
    // until the shortcuts are restored.
    virtual void suspendShortcut(int key) = 0;
    virtual void restoreShortcuts() = 0;
    // The title bar's gamepad button follows the attached pad.
    virtual void setGamepadBtnVisible(bool visible) = 0;

    // ---- The window's lower parts; the defaults suit a window that has none.
    // The script dialog's questions about the title's script bars.
    virtual bool isScriptPlaying() const { return false; }
    virtual QString scriptBusyTip() const { return QString(); }
    virtual void showScriptPlayBar(InputRecordItemWidget *) {}
    virtual void hideScriptPlayBar() {}

    // The window itself, for placing, stacking and parenting; null for none.
    virtual QWidget *windowWidget() { return nullptr; }
    // Where the side dialog of that width goes beside the window; null when
    // the window has no say.
    virtual QRect sideDialogPlace(int) const { return QRect(); }
    virtual void showNormalWindow() {}
    virtual bool isClosing() const { return false; }
    virtual void closeApp() {}
    // The toolbar's control of the named action; null when it shows none.
    virtual QWidget *toolbarWidget(const QString &) const { return nullptr; }
    // The toolbar's actions that start an operation, and starting one.
    virtual QList<QAction *> boundToolbarActions() const { return {}; }
    virtual void triggerToolbarAction(QAction *) {}
    // The toolbar editor saved or reset its lists.
    virtual void reloadToolbarItems(bool) {}
    virtual void editToolbar() {}
    // The device's plug-in bits, as the configuration channel reported them.
    virtual int pluginMask() const { return 0; }
    // A switch to the named phone; the console named a new one.
    virtual void switchDevice(const QString &, int) {}
    virtual void refreshAfterSwitch() {}
    // The video session: its first frame, and no peer in time (any thread).
    virtual void onFirstFrame() {}
    virtual void notifyRtcTimeout() {}
    // The console's orders about the window.
    virtual void triggerBossKey(bool) {}
    virtual int scaleWindowAndMove(int, int, int, int) { return -1; }
    virtual void setSaveWindowPos() {}
};

// The phone window, null before it is made and after it is gone.
InputHost *phoneWindowHost();
