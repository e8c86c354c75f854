#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPoint>
#include <QString>

#include <functional>

#include "PhoneScreenRenderer.h"

#include <memory>

class AgentConnection;
class PhoneAgentServer;
class SimulatedPhones;

// The input, clipboard, message and ping channels of the simulated phones, and
// the little screen state they leave behind. Handlers run on the agent's
// thread; the getters may be called from any thread.
class SimulatedPhoneChannels
{
public:
    static const QByteArray kMessageEnd;
    static const QByteArray kStartApp;

    // The channels stay usable only while this object outlives server.
    void install(PhoneAgentServer *server);
    // The phones' facts: their device type tells how a camera picture is laid out.
    void setPhones(std::shared_ptr<const SimulatedPhones> phones);

    // Every complete input line received, without its newline, oldest first.
    QList<QByteArray> inputLines(const QString &uuid) const;
    // The points of the last touch line, in phone pixels.
    QList<QPoint> touchPoints(const QString &uuid) const;
    QByteArray clipboard(const QString &uuid) const;
    // Camera pictures received whole: one per camera channel that carried bytes.
    int cameraPictures(const QString &uuid) const;
    // The last camera picture, as the phone's camera took it (null before one came).
    QImage cameraPicture(const QString &uuid) const;
    // What the phone's screen shows now: its touches, its last input lines
    // and the camera pictures it received. A touch on its "Camera" tile asks
    // the window for the camera ("camera_open" on the message channel).
    PhoneScreenState screenState(const QString &uuid) const;

    bool microphoneOpen(const QString &uuid) const;
    // Called on the agent's thread for every finger put down
    // on a phone's screen, and with the new state whenever a tap on the
    // "Microphone" tile opens or closes a phone's microphone.
    void setTouchListener(std::function<void(const QString &uuid)> listener);
    void setMicrophoneListener(std::function<void(const QString &uuid, bool open)> listener);

    // Input and clipboard that reach a phone by other channels (the sync
    // channel of synchronised operation, a playing script), taken as the
    // phone's own channels take them. Input from any thread; the clipboard
    // on the agent's thread.
    void addInputLine(const QString &uuid, const QByteArray &line);
    void setClipboard(const QString &uuid, const QByteArray &text);
    // The screen shows a restart for the time given.
    void startReboot(const QString &uuid, int ms);

private:
    struct Phone
    {
        QList<QByteArray> lines;
        QList<QPoint> touches;
        // Paths of the fingers down now, by slot, and of the last lifted ones.
        QMap<int, QList<QPoint>> liveTrails;
        QList<QList<QPoint>> liftedTrails;
        QByteArray clipboard;
        QList<AgentConnection *> messageChannels;
        int cameraPictures = 0;
        QImage cameraPicture;
        QDeadlineTimer rebootEnds{0};
        bool microphoneOpen = false;
    };

    void onInput(AgentConnection &c);
    void onClipboard(AgentConnection &c);
    void onMessage(AgentConnection &c);
    void onCamera(AgentConnection &c);
    // Under m_mutex.
    void addInputLineLocked(Phone &phone, const QByteArray &line);
    void setClipboardLocked(Phone &phone, const QByteArray &text);
    // The fingers put down by a touch line; a tap on the tile switches the microphone.
    int pressesLocked(Phone &phone, const QString &uuid, const QByteArray &line);
    void sendMessageLocked(Phone &phone, const QByteArray &message);

    mutable QMutex m_mutex;
    QHash<QString, Phone> m_phones;
    std::shared_ptr<const SimulatedPhones> m_facts;
    std::function<void(const QString &uuid)> m_touchListener;
    std::function<void(const QString &uuid, bool open)> m_microphoneListener;
};
