/*
 * Turns the byte stream of the message channel into window events and audio calls. Received bytes
 * go through m_splitter under m_splitMutex, and complete messages are queued to the service
 * thread, where handleMessage takes them apart at "##" and acts on each known field. The last
 * orientation is kept outside the object, so it outlasts a change of channel.
 */
#include "channels/MessageService.h"

#include "channels/AbstractSocketItem.h"
#include "channels/ChannelTimings.h"
#include "channels/PhoneEventSink.h"
#include "channels/RotateChangeEvent.h"
#include "config/VMInfo.h"
#include "media/AudioService.h"

#include <QStringList>

#include <atomic>
#include <climits>

namespace {
// INT_MIN means none seen yet; the next orientation is then compared with the phone record.
std::atomic<int> gLastOrientation{INT_MIN};

// "orientation=1" gives 1; without "=" the result is 0 and present is false. A value that is no
// number also reads as 0, but with present true.
int valueAfterEquals(const QString &part, bool *present)
{
    const QStringList pieces = part.split(QLatin1Char('='));
    *present = pieces.size() >= 2;
    return *present ? pieces.at(1).toInt() : 0;
}
} // namespace

MessageService::MessageService()
    : PersistentChannelService("MessageService", 7)
{
}

void MessageService::resetLastOrientation()
{
    gLastOrientation = INT_MIN;
}

void MessageService::connectHandlers(AbstractSocketItem *channel)
{
    connectDisconnectHandler(channel);
}

void MessageService::onAccepted(AbstractSocketItem *channel)
{
    // Direct, so the bytes are split on the thread that emits them. The base class calls this
    // before beginToRead, so the first bytes read find the slot connected.
    connect(channel, &AbstractSocketItem::onDataReceived, this, &MessageService::onDataReceived, Qt::DirectConnection);
}

void MessageService::onDataReceived(QByteArray arrayData)
{
    // Queued under the lock, so that messages keep their order.
    QMutexLocker lock(&m_splitMutex);
    const QList<PhoneMessageSplitter::Message> messages = m_splitter.feed(arrayData);
    if (messages.isEmpty())
        return;
    runOnServiceThread([this, messages] {
        for (const PhoneMessageSplitter::Message &message : messages)
            handleMessage(message.first, message.second);
    });
}

void MessageService::handleMessage(const QString &kind, const QString &message)
{
    PhoneEventSink *sink = PhoneEventSink::instance();
    static const QString clipboardPrefix = QStringLiteral("ping##clipboard=");
    // Handled before the split, because copied text may itself contain "##". For
    // "ping##clipboard=abc##", dropping 16 characters in front and two at the end leaves "abc".
    if (message.startsWith(QLatin1String("ping##clipboard"))) {
        QString text = message.mid(clipboardPrefix.size());
        text.chop(2);
        sink->setPhoneClipboard(text);
        sink->post(PhoneEventSink::PhoneClipboard);
        return;
    }
    if (kind != QLatin1String("ping"))
        return;
    const QStringList parts = message.split(QStringLiteral("##"), Qt::SkipEmptyParts);
    // Starts at 1 to skip the leading "ping": "ping##orientation=1##app=x##" splits into "ping",
    // "orientation=1" and "app=x".
    for (int i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        bool present = false;
        if (part.startsWith(QLatin1String("orientation"))) {
            const int value = valueAfterEquals(part, &present);
            if (!present)
                continue;
            if (gLastOrientation == INT_MIN) {
                VMInfo *info = VMInfo::get();
                // A record orientation of 270 gives 3, so a first message with orientation=3 posts
                // no rotation.
                gLastOrientation = info ? int(info->orientation) / 90 : 0;
            }
            // Stores the new value and returns the old one in a single step; a repeated value
            // posts nothing.
            if (value != gLastOrientation.exchange(value))
                sink->post(new RotateChangeEvent(PhoneEventSink::eventType(PhoneEventSink::Orientation), value));
        } else if (part.startsWith(QLatin1String("camera_open"))) {
            sink->requestCameraCapture();
        } else if (part.startsWith(QLatin1String("app"))) {
            const QStringList pieces = part.split(QLatin1Char('='));
            if (pieces.size() >= 2) {
                sink->setForegroundPackage(pieces.at(1));
                sink->post(PhoneEventSink::App);
            }
        } else if (part.startsWith(QLatin1String("microphone_open"))) {
            AudioService::instance()->setMicrophoneOpen(true);
        } else if (part.startsWith(QLatin1String("microphone_close"))) {
            AudioService::instance()->setMicrophoneOpen(false);
        } else if (part.startsWith(QLatin1String("showInput"))) {
            sink->setInputMethodShown(true);
            sink->post(PhoneEventSink::InputMethod);
        } else if (part.startsWith(QLatin1String("hideInput"))) {
            // Blocks the service thread on purpose of order: a showInput that follows waits its
            // turn and cannot be overwritten by this older hide.
            QThread::msleep(unsigned(ChannelTimings::hideInputDelayMs.load()));
            sink->setInputMethodShown(false);
            sink->post(PhoneEventSink::InputMethod);
        }
    }
    // Posted once per ping message after its fields, even if none was known; clipboard messages
    // have returned earlier.
    sink->post(PhoneEventSink::PhoneMessage);
}
