/*
 * Links the channel services to the main window: an event receiver, callbacks installed from
 * outside and a few phone values, with one mutex guarding them across threads. Events go through
 * Qt's event queue, so the receiver handles them later on its own thread. Callbacks are copied
 * under the lock and run after its release, on the caller's thread.
 */
#include "channels/PhoneEventSink.h"
#include "util/OwnerThread.h"

#include <QCoreApplication>
#include <QVector>

QEvent::Type PhoneEventSink::eventType(Kind kind)
{
    // The types are registered as one block on first use and keep their values for the life of the
    // process. An index outside the block, such as KindCount, gives QEvent::None.
    static const QVector<QEvent::Type> types = [] {
        QVector<QEvent::Type> registered;
        for (int i = 0; i < KindCount; ++i)
            registered.append(QEvent::Type(QEvent::registerEventType()));
        return registered;
    }();
    return types.value(kind, QEvent::None);
}

PhoneEventSink *PhoneEventSink::instance()
{
    static PhoneEventSink *sink = new PhoneEventSink;
    return sink;
}

void PhoneEventSink::setReceiver(QObject *receiver)
{
    DEVOD_ASSERT_GUI_THREAD();
    QMutexLocker lock(&m_mutex);
    m_receiver = receiver;
}

void PhoneEventSink::setReadyCheck(std::function<bool()> check)
{
    QMutexLocker lock(&m_mutex);
    m_readyCheck = std::move(check);
}

bool PhoneEventSink::isReady() const
{
    // The check is called without the lock: m_mutex is not recursive, so a check that came back
    // into this object would deadlock. With no check installed, a live receiver is enough.
    std::function<bool()> check;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_receiver)
            return false;
        check = m_readyCheck;
    }
    return !check || check();
}

void PhoneEventSink::post(QEvent *event)
{
    // The lock keeps setReceiver() from swapping the receiver between the test and the post.
    // postEvent() takes ownership of the event, so only the other branch deletes it.
    QMutexLocker lock(&m_mutex);
    if (m_receiver)
        QCoreApplication::postEvent(m_receiver.data(), event);
    else
        delete event;
}

void PhoneEventSink::post(Kind kind)
{
    post(new QEvent(eventType(kind)));
}

QString PhoneEventSink::foregroundPackage() const
{
    QMutexLocker lock(&m_mutex);
    return m_foregroundPackage;
}

void PhoneEventSink::setForegroundPackage(const QString &package)
{
    QMutexLocker lock(&m_mutex);
    m_foregroundPackage = package;
}

QString PhoneEventSink::phoneClipboard() const
{
    QMutexLocker lock(&m_mutex);
    return m_phoneClipboard;
}

void PhoneEventSink::setPhoneClipboard(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_phoneClipboard = text;
}

bool PhoneEventSink::inputMethodShown() const
{
    QMutexLocker lock(&m_mutex);
    return m_inputMethodShown;
}

void PhoneEventSink::setInputMethodShown(bool shown)
{
    QMutexLocker lock(&m_mutex);
    m_inputMethodShown = shown;
}

void PhoneEventSink::setCameraRequestHandler(std::function<void()> handler)
{
    QMutexLocker lock(&m_mutex);
    m_cameraHandler = std::move(handler);
}

void PhoneEventSink::requestCameraCapture()
{
    std::function<void()> handler;
    {
        QMutexLocker lock(&m_mutex);
        handler = m_cameraHandler;
    }
    if (handler)
        handler();
}

void PhoneEventSink::setRotationHandler(std::function<void()> handler)
{
    QMutexLocker lock(&m_mutex);
    m_rotationHandler = std::move(handler);
}

void PhoneEventSink::applyRtcRotation()
{
    std::function<void()> handler;
    {
        QMutexLocker lock(&m_mutex);
        handler = m_rotationHandler;
    }
    if (handler)
        handler();
}
