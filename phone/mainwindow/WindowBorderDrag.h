#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class MainWindow;
class QKeyEvent;
class QMouseEvent;
class QWidget;

// The window's own border, as it has no frame of the window system: a band of
// 4 × scale pixels along every edge, over whatever lies there, shows the
// resize pointer and drags that border or corner, the picture keeping its
// aspect and the opposite border its place. It sees the mouse events of the
// window's native windows before any widget does, so buttons and the picture
// under the band do not take them, and holds the pointer from the press to the
// release; the key-mapping editor keeps the picture it edits. Esc calls a drag
// off and puts the window back, and reaches the phone neither pressed nor let
// go; a modal window or another window taking the keyboard ends it and lets
// the pointer go, so that window can be clicked. Refused with the fixed size,
// maximized, in full screen and while the phone holds the mouse. The window
// owns it; GUI thread only.
class WindowBorderDrag : public QObject
{
    Q_OBJECT
public:
    explicit WindowBorderDrag(MainWindow *window);
    ~WindowBorderDrag() override;

    // The border (RodeHitCode) under a point of the window, 0 when none or
    // refused.
    int hitCode(const QPoint &pos) const;
    // A mouse event at a point of the window; true when the border took it.
    // The window passes the events that reach it by other roads (the
    // key-mapping overlay's) too.
    bool handleMouse(const QMouseEvent *event, const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Full screen, maximized, fixed size, the phone holding the mouse.
    bool refused() const;
    void endDrag(const QPoint &pos);
    // Esc on the window: true when the drag took it.
    bool handleKey(QObject *receiver, const QKeyEvent *event);
    void showPointer(int code, const QPoint &pos);

    MainWindow *m_window;
    int m_code = 0;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
    bool m_userResizedAtStart = false;
    // The Esc that called a drag off is held: its repeats and its release
    // stay off the phone too.
    bool m_escapeHeld = false;
    // The widget whose native window shows a border pointer, until the
    // pointer leaves the band.
    QPointer<QWidget> m_pointerWidget;
};
