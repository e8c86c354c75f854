#include "video/RenderWidget.h"

#include "platform/RtcLibrary.h"
#include "video/RtcSession.h"

#include <QEvent>
#include <QWindow>

#include <xcb/xcb.h>

RenderWidget::RenderWidget(QWidget *parent)
    : QWidget(parent)
{
    setInputTransparent(true);
    // Only this widget (and its siblings, to keep the panels above it) needs
    // a native window of its own.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    RtcLibrary::instance()->wnd(winId());
}

void RenderWidget::setOverlay(QWidget *overlay)
{
    if (m_overlay)
        m_overlay->removeEventFilter(this);
    m_overlay = overlay;
    if (overlay)
        overlay->installEventFilter(this);
    setInputTransparent(!overlay || !overlay->isVisible());
}

bool RenderWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_overlay && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        setInputTransparent(event->type() == QEvent::Hide);
    return QWidget::eventFilter(watched, event);
}

void RenderWidget::setInputTransparent(bool on)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, on);
    // The native window lets the pointer through to the one below only by
    // its flag; the attribute alone is read when the window is made.
    if (QWindow *native = windowHandle())
        native->setFlag(Qt::WindowTransparentForInput, on);
}

bool RenderWidget::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(result)
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) == XCB_EXPOSE)
        RtcLibrary::instance()->render();
    return false;
}

void RenderWidget::restartVideo()
{
    RtcLibrary *library = RtcLibrary::instance();
    library->uninit();
    library->wnd(winId());
    startRtcSession();
}
