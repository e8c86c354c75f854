#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

class MainWindow;

// The window's states beside its size: full screen and maximize with the
// place and scale they leave (the next start and the way back read them), the
// state the key-mapping panel made the window leave and gets back on its close,
// the resize lock, stay on top and activation. The window owns it; GUI thread only.
class WindowStates : public QObject
{
    Q_OBJECT
public:
    explicit WindowStates(MainWindow *window);

    void clickFullscreen();
    void onToggleFullScreenPressed();
    void enterFullScreen();
    void leaveFullScreen();
    void showNormalWindow();
    void slotShowMaxRestore();
    // The key-mapping panel closed: the state it made the window leave comes back.
    QVariant restoreWindowStatus();
    void activeWindow();
    QVariant activateMainWindow();
    // fromAction: the user clicked it, which is reported.
    void clickSetDisableWindowResize(bool on, bool fromAction);
    void clickSaveWindowPos(bool on, bool fromAction);
    void setSaveWindowPos();
    void setStayOnTop();
    void alignWindow();
    // The global rectangle the pointer is kept in while captured.
    QRect cursorClipArea() const;

    bool isStayOnTop() const { return m_stayOnTop; }
    bool isResizeDisabled() const { return m_resizeDisabled; }
    double scaleBeforeFullScreen() const { return m_scaleBeforeFullScreen; }
    QPoint posBeforeFullScreen() const { return m_posBeforeFullScreen; }
    // Left -1, top -1, right -3, bottom -3: nothing saved.
    QRect savedWindowRect() const { return m_savedWindowRect; }
    void setSavedWindowRect(const QRect &rect) { m_savedWindowRect = rect; }
    void setFullScreenBeforePanel(bool on) { m_fullScreenBeforePanel = on; }
    void setMaximizedBeforePanel(bool on) { m_maximizedBeforePanel = on; }

private:
    void goFullScreen();
    // The full-screen button of the toolbar: "max" in full screen, else "normal".
    void markFullScreenButton(const QString &status);
    // The full-screen key as the shortcut table holds it, in the desktop's form.
    static QString fullScreenKeyText();

    MainWindow *m_window;
    bool m_resizeDisabled = false;
    bool m_stayOnTop = false;
    double m_scaleBeforeFullScreen = 0;
    QPoint m_posBeforeFullScreen;
    QPoint m_posBeforeMaximize;
    QRect m_geometryBeforeFullScreen;
    bool m_fullScreenBeforePanel = false;
    bool m_maximizedBeforePanel = false;
    QRect m_savedWindowRect{QPoint(-1, -1), QPoint(-3, -3)};
};
