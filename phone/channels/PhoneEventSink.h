#pragma once

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// The main window as the channel services see it: where their events go, the
// phone state they store for it, and whether it has been built. The main
// window registers itself once it exists; until then events are dropped.
class PhoneEventSink
{
public:
    // The main window's custom events, registered together in this order.
    enum Kind { App, Orientation, TouchPress, TouchMove, TouchRelease, PhoneMessage, InputMethod, PhoneClipboard,
                VideoRestart, KindCount };
    static QEvent::Type eventType(Kind kind);

    static PhoneEventSink *instance();

    // GUI thread.
    void setReceiver(QObject *receiver);
    // The window is ready for the video-restart request (its video area exists).
    void setReadyCheck(std::function<bool()> check);
    bool isReady() const;
    // Posts to the receiver; takes the event, deleting it when there is none.
    void post(QEvent *event);
    void post(Kind kind);

    QString foregroundPackage() const;
    void setForegroundPackage(const QString &package);
    QString phoneClipboard() const;
    void setPhoneClipboard(const QString &text);
    bool inputMethodShown() const;
    void setInputMethodShown(bool shown);

    // Hands the phone's orientation to the video library.
    void setRotationHandler(std::function<void()> handler);
    void applyRtcRotation();

    // The media side asks the user which camera to forward.
    void setCameraRequestHandler(std::function<void()> handler);
    void requestCameraCapture();

private:
    PhoneEventSink() = default;

    mutable QMutex m_mutex;
    QPointer<QObject> m_receiver;
    std::function<bool()> m_readyCheck;
    std::function<void()> m_cameraHandler;
    std::function<void()> m_rotationHandler;
    QString m_foregroundPackage;
    QString m_phoneClipboard;
    bool m_inputMethodShown = false;
};
