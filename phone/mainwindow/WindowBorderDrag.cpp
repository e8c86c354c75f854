// The phone window's border band: its pointer shapes and the drag that sizes
// the window by any border or corner.
#include "mainwindow/WindowBorderDrag.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowStates.h"

#include "common/CursorClip.h"
#include "config/DevodGlobals.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "platform/PhysicalKeys.h"
#include "widgets/BorderHitTest.h"
#include "widgets/RodeBaseDialog.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {
const QList<int> kEveryBorder{HIT_LEFT,    HIT_RIGHT,    HIT_TOP,        HIT_BOTTOM,
                              HIT_TOPLEFT, HIT_TOPRIGHT, HIT_BOTTOMLEFT, HIT_BOTTOMRIGHT};

// The widget with a native window of its own at a point of the window, and
// the widget there whose pointer it shows.
QWidget *nativeWidgetAt(QWidget *window, const QPoint &pos, QWidget **under)
{
    QWidget *widget = window->childAt(pos);
    if (!widget)
        widget = window;
    *under = widget;
    return widget->internalWinId() ? widget : widget->nativeParentWidget();
}
} // namespace

WindowBorderDrag::WindowBorderDrag(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
    // The window and its children with native windows of their own (the
    // picture, the panels over it) each get the desktop's events directly.
    qApp->installEventFilter(this);
}

WindowBorderDrag::~WindowBorderDrag()
{
    qApp->removeEventFilter(this);
}

bool WindowBorderDrag::refused() const
{
    const MainWindow *w = m_window;
    // Shooting and looking around keep the pointer for the phone.
    return w->isFullSrc() || w->isMaximized() || w->isFrameMaximized()
        || w->windowStates()->isResizeDisabled() || cursorClipReasons() != 0;
}

int WindowBorderDrag::hitCode(const QPoint &pos) const
{
    if (refused())
        return HIT_NONE;
    const int code = borderHitTest(pos, m_window->size(), gScale, kEveryBorder);
    if (code == HIT_NONE)
        return code;
    // The editor places its items up to the picture's edges.
    const KeyMappingWidget *overlay = m_window->keyMappingWidget();
    if (overlay && overlay->isVisible() && overlay->mode() == 1
        && overlay->rect().contains(overlay->mapFrom(m_window, pos)))
        return HIT_NONE;
    return code;
}

bool WindowBorderDrag::handleMouse(const QMouseEvent *event, const QPoint &pos)
{
    const bool dragging = m_code != HIT_NONE;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (dragging)
            return true;
        const int code = event->button() == Qt::LeftButton ? hitCode(pos) : HIT_NONE;
        if (code == HIT_NONE)
            return false;
        m_code = code;
        m_pressGlobal = event->globalPos();
        m_startGeometry = m_window->geometry();
        m_userResizedAtStart = m_window->windowLayout()->userResized();
        // The desktop hands the drag to the native window pressed, which the
        // sizing may hide (the toolbar's gap, a title item): the window keeps
        // the pointer itself until the release.
        m_window->grabMouse();
        showPointer(code, pos);
        return true;
    }
    case QEvent::MouseMove:
        if (dragging) {
            if (!(event->buttons() & Qt::LeftButton)) {
                // The release went elsewhere.
                endDrag(pos);
            } else if (!refused()) {
                const QPoint moved = event->globalPos() - m_pressGlobal;
                m_window->windowLayout()->dragBorder(m_code, moved.x(), moved.y(), m_startGeometry);
            }
            return true;
        }
        // A press elsewhere keeps its pointer while it is held.
        if (event->buttons() != Qt::NoButton)
            return false;
        {
            const int code = hitCode(pos);
            showPointer(code, pos);
            return code != HIT_NONE;
        }
    case QEvent::MouseButtonRelease:
        if (!dragging)
            return false;
        if (event->button() == Qt::LeftButton)
            endDrag(pos);
        return true;
    default:
        return false;
    }
}

void WindowBorderDrag::endDrag(const QPoint &pos)
{
    m_code = HIT_NONE;
    if (QWidget::mouseGrabber() == m_window)
        m_window->releaseMouse();
    showPointer(hitCode(pos), pos);
}

bool WindowBorderDrag::handleKey(QObject *receiver, const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || !receiver->isWidgetType()
        || static_cast<QWidget *>(receiver)->window() != m_window)
        return false;
    if (m_escapeHeld) {
        // Its release, unless the desktop still holds the key (a repeat's
        // release that came unmarked).
        if (event->type() == QEvent::KeyRelease && !event->isAutoRepeat()
            && PhysicalKeys::held(event->nativeScanCode()) != PhysicalKeys::Held::Yes)
            m_escapeHeld = false;
        return true;
    }
    if (event->type() != QEvent::KeyPress || m_code == HIT_NONE)
        return false;
    m_escapeHeld = true;
    m_window->windowLayout()->restoreDragStart(m_startGeometry, m_userResizedAtStart);
    endDrag(m_window->mapFromGlobal(QCursor::pos()));
    return true;
}

void WindowBorderDrag::showPointer(int code, const QPoint &pos)
{
    if (code == HIT_NONE && !m_pointerWidget)
        return;
    QWidget *under = nullptr;
    QWidget *native = nativeWidgetAt(m_window, pos, &under);
    if (m_pointerWidget && m_pointerWidget != native && m_pointerWidget->windowHandle())
        m_pointerWidget->windowHandle()->setCursor(m_pointerWidget->cursor());
    if (!native || !native->windowHandle()) {
        m_pointerWidget = nullptr;
        return;
    }
    if (code != HIT_NONE) {
        native->windowHandle()->setCursor(borderCursorShape(code));
        m_pointerWidget = native;
    } else if (m_pointerWidget) {
        // Back to what the widget under the pointer shows.
        native->windowHandle()->setCursor(under->cursor());
        m_pointerWidget = nullptr;
    }
}

bool WindowBorderDrag::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
        // Hidden mid-drag (the boss key): the pointer is the desktop's again.
        if (watched == m_window && m_code != HIT_NONE)
            endDrag(QPoint(-1, -1));
        return false;
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
        // A modal window came up or another window has the keyboard: the drag
        // ends and the pointer goes back to the desktop, so that window takes
        // clicks. Keys let go meanwhile went there.
        if (watched == m_window) {
            if (m_code != HIT_NONE)
                endDrag(QPoint(-1, -1));
            m_escapeHeld = false;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return handleKey(watched, static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    // Only as the window system hands them to a native window, before any widget.
    if (!watched->isWindowType())
        return false;
    auto *native = static_cast<QWindow *>(watched);
    QWidget *receiver = native == m_window->windowHandle() ? m_window : QWidget::find(native->winId());
    if (!receiver || (receiver != m_window && !m_window->isAncestorOf(receiver)))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    return handleMouse(mouse, receiver->mapTo(m_window, mouse->localPos().toPoint()));
}
