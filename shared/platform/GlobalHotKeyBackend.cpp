/*
 * Hands out the process's hot-key backend and passes given messages to the native event filters
 * through the event dispatcher.
 */
#include "platform/GlobalHotKeyBackend.h"

#include "platform/X11GlobalHotKeyBackend.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace {
GlobalHotKeyBackend *g_globalHotKeyBackendReplacement = nullptr;
GlobalHotKeyBackend *g_system = nullptr;
} // namespace

GlobalHotKeyBackend::GlobalHotKeyBackend(QObject *parent)
    : QObject(parent)
{
}

GlobalHotKeyBackend::~GlobalHotKeyBackend() = default;

GlobalHotKeyBackend *GlobalHotKeyBackend::instance()
{
    if (g_globalHotKeyBackendReplacement)
        return g_globalHotKeyBackendReplacement;
    // The application object is passed as the parent, so the first call has to come after that
    // object exists.
    if (!g_system)
        g_system = new X11GlobalHotKeyBackend(QString(), QCoreApplication::instance());
    return g_system;
}

void GlobalHotKeyBackend::setInstance(GlobalHotKeyBackend *backend)
{
    g_globalHotKeyBackendReplacement = backend;
}

bool GlobalHotKeyBackend::dispatchMessage(quint32 message, quintptr wParam, qintptr lParam)
{
    // This is the calling thread's dispatcher; from a thread without one, no filter is reached.
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    // Lives on the stack, so a filter may use it only during the call.
    HotKeyMessage msg;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    long result = 0;
    return dispatcher->filterNativeEvent(QByteArray(kNativeEventType), &msg, &result);
}
