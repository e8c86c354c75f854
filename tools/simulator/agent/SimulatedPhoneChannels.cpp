/*
 * Takes what a window sends to a phone, keeps the resulting state per phone id and reports changes
 * back on that phone's message channels. install ties each socket kind to a handler; input lines,
 * clipboard texts and pictures end up in m_phones, from which the getters and screenState give
 * copies. m_mutex guards that map, the listeners and m_facts, and methods ending in Locked expect
 * it to be held already. Channels register themselves in onMessage and leave when their connection
 * goes, so messages are sent only to channels registered at that moment.
 */
#include "SimulatedPhoneChannels.h"

#include "MicrophoneTile.h"
#include "PhoneAgentServer.h"
#include "PhoneScreenCamera.h"
#include "SimulatedPhones.h"

#include "channels/SocketType.h"

const QByteArray SimulatedPhoneChannels::kMessageEnd("## MESSAGE END ##\n");
// Named in the greeting only while no phones have been set; after that the phone's own foreground
// app is used.
const QByteArray SimulatedPhoneChannels::kStartApp("com.android.launcher3");

namespace {

// "MULTI2:<count>" then ":<slot>:<tracking>:<x>:<y>:<phase>" per point; a
// lifted finger (phase 2, at -1:-1) touches nothing any more.
QList<QPoint> touchesOf(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split(':');
    QList<QPoint> points;
    // The count in the second field is not used; a group of five is read only when complete. In
    // "MULTI2:1:0:5:100:200:0" the group starts at index 2, so x is field 4 (100), y is field 5
    // (200) and the phase is field 6 (0).
    for (int i = 2; i + 4 < fields.size(); i += 5) {
        if (fields.at(i + 4).toInt() != 2)
            points << QPoint(fields.at(i + 2).toInt(), fields.at(i + 3).toInt());
    }
    return points;
}

// Whether a finger of the line goes down on the camera tile.
bool pressesCameraTile(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split(':');
    for (int i = 2; i + 4 < fields.size(); i += 5) {
        if (fields.at(i + 4).toInt() == 0
            && PhoneScreenCamera::isTileTouch(QPoint(fields.at(i + 2).toInt(), fields.at(i + 3).toInt())))
            return true;
    }
    return false;
}

// More than a few pictures' worth on one channel is not one picture.
constexpr int kMaxPictureBytes = 8 * 1024 * 1024;

// Follows each slot's finger from press through moves to release.
void addToTrails(QMap<int, QList<QPoint>> &live, QList<QList<QPoint>> &lifted, const QByteArray &line)
{
    const QList<QByteArray> fields = line.split(':');
    for (int i = 2; i + 4 < fields.size(); i += 5) {
        const int slot = fields.at(i).toInt();
        const int phase = fields.at(i + 4).toInt();
        if (phase == 2) {
            // A lift for a slot with no live trail leaves nothing behind.
            if (live.contains(slot)) {
                lifted << live.take(slot);
                while (lifted.size() > kTrailsKept)
                    lifted.removeFirst();
            }
            continue;
        }
        // Creates the trail when the slot has none, so a move that comes without a press still
        // starts a path.
        QList<QPoint> &trail = live[slot];
        // A new press drops what the slot still held, so that two strokes are not joined when the
        // lift between them never came.
        if (phase == 0)
            trail.clear();
        trail << QPoint(fields.at(i + 2).toInt(), fields.at(i + 3).toInt());
        // The oldest points go first, so a long drag keeps its newest kTrailPoints points.
        while (trail.size() > kTrailPoints)
            trail.removeFirst();
    }
}

} // namespace

void SimulatedPhoneChannels::install(PhoneAgentServer *server)
{
    server->setKindHandler(VInputSocket, [this](AgentConnection &c) { onInput(c); });
    server->setKindHandler(ClipboardSocket, [this](AgentConnection &c) { onClipboard(c); });
    server->setKindHandler(MessageSocket, [this](AgentConnection &c) { onMessage(c); });
    server->setKindHandler(CameraCaptureSocket, [this](AgentConnection &c) { onCamera(c); });
    // The old ping only reports liveness; the new one times its answer.
    server->setKindHandler(PingSocket, [](AgentConnection &c) { c.buffer().clear(); });
    server->setKindHandler(Ping2Socket, [](AgentConnection &c) {
        // Answers each whole group of four bytes with the same four. Of 10 bytes, 8 go back in two
        // sends and 2 stay in the buffer until the rest arrives.
        while (c.buffer().size() >= 4) {
            c.send(c.buffer().left(4));
            c.buffer().remove(0, 4);
        }
    });
}

void SimulatedPhoneChannels::setPhones(std::shared_ptr<const SimulatedPhones> phones)
{
    QMutexLocker lock(&m_mutex);
    m_facts = std::move(phones);
}

QList<QByteArray> SimulatedPhoneChannels::inputLines(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    return m_phones.value(uuid).lines;
}

QList<QPoint> SimulatedPhoneChannels::touchPoints(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    return m_phones.value(uuid).touches;
}

QByteArray SimulatedPhoneChannels::clipboard(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    return m_phones.value(uuid).clipboard;
}

int SimulatedPhoneChannels::cameraPictures(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    return m_phones.value(uuid).cameraPictures;
}

QImage SimulatedPhoneChannels::cameraPicture(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    return m_phones.value(uuid).cameraPicture;
}

bool SimulatedPhoneChannels::microphoneOpen(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    return m_phones.value(uuid).microphoneOpen;
}

void SimulatedPhoneChannels::setTouchListener(std::function<void(const QString &uuid)> listener)
{
    QMutexLocker lock(&m_mutex);
    m_touchListener = std::move(listener);
}

void SimulatedPhoneChannels::setMicrophoneListener(std::function<void(const QString &uuid, bool open)> listener)
{
    QMutexLocker lock(&m_mutex);
    m_microphoneListener = std::move(listener);
}

PhoneScreenState SimulatedPhoneChannels::screenState(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    // value() gives an empty Phone for an unknown id and adds no entry to the map, so asking about
    // a phone does not create it.
    const Phone phone = m_phones.value(uuid);
    PhoneScreenState state;
    state.touches = phone.touches;
    // Lifted trails come first, oldest to newest, then the live ones in slot order.
    state.trails = phone.liftedTrails + phone.liveTrails.values();
    state.recentLines = phone.lines.mid(qMax(0, phone.lines.size() - kScreenLinesShown));
    state.cameraPictures = phone.cameraPictures;
    if (!phone.cameraPicture.isNull())
        state.cameraPicture = phone.cameraPicture.scaled(PhoneScreenCamera::kInsetRect.size(), Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation);
    state.clipboard = QString::fromUtf8(phone.clipboard);
    if (m_facts) {
        // This takes the lock of SimulatedPhones while m_mutex is held, as onMessage does too.
        // Code that needs both locks must keep that order, or two threads can block each other.
        const SimulatedPhone facts = m_facts->phone(uuid);
        state.position = facts.latitude + QStringLiteral(", ") + facts.longitude;
    }
    state.rebooting = !phone.rebootEnds.hasExpired();
    state.microphoneOpen = phone.microphoneOpen;
    return state;
}

void SimulatedPhoneChannels::startReboot(const QString &uuid, int ms)
{
    QMutexLocker lock(&m_mutex);
    // The restart ends by the clock alone: screenState compares the deadline, so no timer has to
    // clear it. Another call replaces the time left.
    m_phones[uuid].rebootEnds.setRemainingTime(ms);
}

void SimulatedPhoneChannels::onCamera(AgentConnection &c)
{
    // A picture is whatever one channel carries; it counts, and shows, once
    // the window closes it.
    if (c.buffer().isEmpty())
        return;
    // Beyond the limit the bytes so far are dropped, but the channel still counts as one picture
    // when it closes.
    if (c.buffer().size() > kMaxPictureBytes)
        c.buffer().clear();
    const QString uuid = c.uuid();
    AgentConnection *self = &c;
    c.setOnGone([this, uuid, self] {
        std::shared_ptr<const SimulatedPhones> facts;
        {
            QMutexLocker lock(&m_mutex);
            // The pointer is copied so that the phones stay alive and the picture can be decoded
            // without m_mutex, which the getters on other threads would otherwise wait for.
            facts = m_facts;
        }
        const int deviceType = facts ? facts->phone(uuid).deviceType : 1;
        const QImage picture = PhoneScreenCamera::decodePicture(self->buffer(), deviceType);
        QMutexLocker lock(&m_mutex);
        Phone &phone = m_phones[uuid];
        ++phone.cameraPictures;
        // An undecodable picture raises the count but leaves the last good one on the screen.
        if (!picture.isNull())
            phone.cameraPicture = picture;
    });
}

void SimulatedPhoneChannels::onInput(AgentConnection &c)
{
    int presses = 0;
    std::function<void(const QString &uuid)> touched;
    {
        QMutexLocker lock(&m_mutex);
        // The listener is copied under the lock and called after it is released, so it may use the
        // getters, which take m_mutex themselves.
        touched = m_touchListener;
        Phone &phone = m_phones[c.uuid()];
        int end;
        while ((end = c.buffer().indexOf('\n')) >= 0) {
            const QByteArray line = c.buffer().left(end);
            // Bytes after the last newline stay in the buffer until the rest of their line
            // arrives.
            c.buffer().remove(0, end + 1);
            addInputLineLocked(phone, line);
            if (line.startsWith("MULTI2:"))
                presses += pressesLocked(phone, c.uuid(), line);
        }
    }
    for (int i = 0; i < presses && touched; ++i)
        touched(c.uuid());
}

// Counts the fingers that go down (phase 0) and flips the microphone for each one on its tile, so
// two such fingers in one line flip it twice. It runs only for lines from the input channel; those
// given to addInputLine neither flip the microphone nor reach the touch listener.
int SimulatedPhoneChannels::pressesLocked(Phone &phone, const QString &uuid, const QByteArray &line)
{
    const QList<QByteArray> fields = line.split(':');
    int presses = 0;
    for (int i = 2; i + 4 < fields.size(); i += 5) {
        if (fields.at(i + 4).toInt() != 0)
            continue;
        ++presses;
        if (!isOnMicrophoneTile(QPoint(fields.at(i + 2).toInt(), fields.at(i + 3).toInt())))
            continue;
        phone.microphoneOpen = !phone.microphoneOpen;
        sendMessageLocked(phone, phone.microphoneOpen ? "ping##microphone_open##" : "ping##microphone_close##");
        // Called with m_mutex held, unlike the touch listener: a microphone listener must not call
        // back into methods that take this lock.
        if (m_microphoneListener)
            m_microphoneListener(uuid, phone.microphoneOpen);
    }
    return presses;
}

void SimulatedPhoneChannels::sendMessageLocked(Phone &phone, const QByteArray &message)
{
    for (AgentConnection *channel : qAsConst(phone.messageChannels))
        channel->send(message + kMessageEnd);
}

void SimulatedPhoneChannels::addInputLineLocked(Phone &phone, const QByteArray &line)
{
    phone.lines << line;
    if (line.startsWith("MULTI2:")) {
        phone.touches = touchesOf(line);
        addToTrails(phone.liveTrails, phone.liftedTrails, line);
        // One request per line, however many fingers land on the tile.
        if (pressesCameraTile(line)) {
            for (AgentConnection *message : qAsConst(phone.messageChannels))
                message->send("ping##camera_open##" + kMessageEnd);
        }
    }
}

void SimulatedPhoneChannels::addInputLine(const QString &uuid, const QByteArray &line)
{
    QMutexLocker lock(&m_mutex);
    addInputLineLocked(m_phones[uuid], line);
}

void SimulatedPhoneChannels::onClipboard(AgentConnection &c)
{
    // Texts come without separators: each arrival is taken as the new text.
    if (c.buffer().isEmpty())
        return;
    const QByteArray text = c.buffer();
    c.buffer().clear();
    QMutexLocker lock(&m_mutex);
    setClipboardLocked(m_phones[c.uuid()], text);
}

void SimulatedPhoneChannels::setClipboard(const QString &uuid, const QByteArray &text)
{
    QMutexLocker lock(&m_mutex);
    setClipboardLocked(m_phones[uuid], text);
}

void SimulatedPhoneChannels::setClipboardLocked(Phone &phone, const QByteArray &text)
{
    // An unchanged text is not reported again, so a window that sends back what it was just told
    // starts no endless exchange.
    if (text == phone.clipboard)
        return;
    phone.clipboard = text;
    // The phone reports its clipboard on the message channel; the trailing two
    // characters are dropped by the window.
    sendMessageLocked(phone, "ping##clipboard=" + text + "##");
}

void SimulatedPhoneChannels::onMessage(AgentConnection &c)
{
    c.buffer().clear();
    QMutexLocker lock(&m_mutex);
    Phone &phone = m_phones[c.uuid()];
    // A channel is registered and greeted once; later bytes on it are only discarded.
    if (phone.messageChannels.contains(&c))
        return;
    phone.messageChannels << &c;
    const QString uuid = c.uuid();
    AgentConnection *self = &c;
    c.setOnGone([this, uuid, self] {
        QMutexLocker lock(&m_mutex);
        // Takes the pointer out of the list when the connection goes, since sendMessageLocked
        // would otherwise send through it.
        m_phones[uuid].messageChannels.removeAll(self);
    });
    const QByteArray app = m_facts ? m_facts->phone(uuid).foregroundApp : kStartApp;
    c.send("ping##orientation=0##app=" + app + "##" + kMessageEnd);
}

void SimulatedPhoneChannels::announceApp(const QString &uuid, const QByteArray &app)
{
    QMutexLocker lock(&m_mutex);
    // Nothing is stored here: a channel that registers later learns the app from m_facts in its
    // greeting.
    sendMessageLocked(m_phones[uuid], "ping##app=" + app + "##");
}
