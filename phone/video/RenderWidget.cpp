#include "video/RenderWidget.h"

#include "platform/RtcLibrary.h"
#include "video/RtcSession.h"

#include <xcb/xcb.h>

RenderWidget::RenderWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only this widget (and its siblings, to keep the panels above it) needs
    // a native window of its own.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    RtcLibrary::instance()->wnd(winId());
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
