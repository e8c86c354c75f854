/*
 * Plays and stops scripts by sending short commands to the selected phones and chaining each next
 * step to the reply before it. Both sends and replies become entries in one work queue, which is
 * drained in time slices on the object's own thread. A start runs one chain per phone, stop, query
 * until free, run, and the chains share a tally that tells when the last run command was answered.
 * A stop by name asks the phone first and acts only on a match.
 */
#include "scripts/InputRecord.h"

#include "bus/MessageCenter.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/DeliveryTally.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "scripts/ScriptCommands.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <memory>

namespace {

// How long one slice of queued sends and replies may hold the thread.
constexpr qint64 kSliceNsecs = 4000000;

// Cuts the reply at its first zero byte and trims it. A reply of just a line feed becomes empty,
// which queryBeforeRun takes as no script running.
QString scriptReplyText(const QByteArray &reply)
{
    const int nul = reply.indexOf('\0');
    // The agent ends its answer with a line feed.
    return QString::fromUtf8(nul < 0 ? reply : reply.left(nul)).trimmed();
}

void sendToPhone(const InputRecord::Target &target, const QByteArray &line, InputRecord::Reply reply)
{
    sendHostCommand(target.uuid.toLocal8Bit().constData(), target.ip.toLocal8Bit().constData(), target.port,
                    line.constData(), false, [reply](QByteArray text) { reply(text); });
}

} // namespace

InputRecord::InputRecord(QObject *parent)
    : QObject(parent)
    , m_sender(sendToPhone)
{
}

// The thread that makes the first call becomes the object's thread, where the queue is drained and
// replies are handled.
InputRecord *InputRecord::getInstance()
{
    static InputRecord *instance = new InputRecord;
    return instance;
}

// An empty sender puts the real one back, so m_sender can be called without a check.
void InputRecord::setSender(Sender sender)
{
    m_sender = sender ? std::move(sender) : Sender(sendToPhone);
}

InputRecord::Target InputRecord::targetOf(const ItemInfo *item)
{
    return Target{item->guestuuid, item->getIp(), item->getPort()};
}

// Queues the work and makes sure one drain is on its way. The flag keeps a start on 1000 phones
// from posting 1000 events: the first entry posts one and the others just join the queue.
void InputRecord::schedule(std::function<void()> work)
{
    m_work.enqueue(std::move(work));
    if (m_drainPending)
        return;
    m_drainPending = true;
    QMetaObject::invokeMethod(this, &InputRecord::drain, Qt::QueuedConnection);
}

void InputRecord::drain()
{
    // Cleared before the work runs, so that an entry which schedules more can post the next drain
    // itself; the check after the loop then does not add a second one.
    m_drainPending = false;
    m_slice.start();
    // Time is looked at only between entries, so one slow entry can overrun the 4 milliseconds.
    while (!m_work.isEmpty() && m_slice.nsecsElapsed() < kSliceNsecs) {
        const std::function<void()> work = m_work.dequeue();
        work();
    }
    if (!m_work.isEmpty() && !m_drainPending) {
        m_drainPending = true;
        // A timer lets input and painting in between the slices.
        QTimer::singleShot(0, this, &InputRecord::drain);
    }
}

void InputRecord::send(const Target &target, const QByteArray &line, Reply reply)
{
    QPointer<InputRecord> self(this);
    schedule([self, target, line, reply] {
        // Entries run only from drain of the living object, so self needs no check here. The reply
        // may come on another thread and much later, hence the checks further in, the hop to this
        // thread and the second trip through the queue, which makes replies share the slices.
        self->m_sender(target, line, [self, reply](const QByteArray &text) {
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, reply, text] {
                    if (self)
                        self->schedule([reply, text] { reply(text); });
                },
                Qt::QueuedConnection);
        });
    });
}

void InputRecord::postStatusCheck(const QString &uuid)
{
    const QVariant payload(uuid);
    MessageCenter::defaultCenter()->postModuleMessage("PREV_CHECK_SCRIPT_STATUS", &payload);
}

bool InputRecord::startPlay(const RecordData &data, int mode, PlayDone done)
{
    Q_UNUSED(mode)
    const QByteArray run = ScriptCommands::runScript(data);
    if (run.isEmpty())
        return false;
    // With no slot connected the signal returns an empty list, which is handled like an empty
    // selection.
    QList<ItemInfo *> phones = emit sigGetSelectItems();
    phones.removeAll(nullptr);
    // What the user is told waits for the run command's answer on every phone.
    auto runs = std::make_shared<DeliveryTally>(phones.size());
    const auto answered = [runs, done](const QByteArray &reply) {
        if (runs->count(reply) && done)
            done(*runs);
    };
    for (ItemInfo *item : qAsConst(phones)) {
        const Target target = targetOf(item);
        // Every start gives the phone its full number of busy answers again.
        m_retryCounts.insert(target.uuid, 0);
        // The stop reply is not looked at: even a failure text leads on to the query.
        send(target, ScriptCommands::stopScript(), [this, target, run, answered](const QByteArray &) {
            queryBeforeRun(target, [this, target, run, answered] {
                send(target, run, [uuid = target.uuid, answered](const QByteArray &reply) {
                    postStatusCheck(uuid);
                    answered(reply);
                });
            });
        });
    }
    // No phone means no answer to wait for, so done is called here, before startPlay returns.
    if (phones.isEmpty() && done)
        done(*runs);
    return true;
}

// For a null item nothing is sent and run is not called.
void InputRecord::queryBeforeRun(ItemInfo *item, std::function<void()> run)
{
    if (item)
        queryBeforeRun(targetOf(item), std::move(run));
}

// Empty text runs the script; any other text, a failure text included, counts as busy. The first
// ten busy answers raise the count from 0 to 10, each followed by a wait, by default 500 ms; the
// eleventh finds 10 and runs anyway, after about 5 seconds of waiting plus the replies' own time.
void InputRecord::queryBeforeRun(const Target &target, std::function<void()> run)
{
    send(target, ScriptCommands::queryRunningScript(), [this, target, run](const QByteArray &reply) {
        if (scriptReplyText(reply).isEmpty()) {
            run();
            return;
        }
        // Creates a count of 0 for a phone that did not come through startPlay.
        int &count = m_retryCounts[target.uuid];
        if (count > kMaxBusyAnswers - 1) {
            run();
            return;
        }
        ++count;
        QPointer<InputRecord> self(this);
        QTimer::singleShot(m_retryDelayMs, this, [self, target, run] {
            if (self)
                self->queryBeforeRun(target, run);
        });
    });
}

void InputRecord::stopPlay(QString name)
{
    const QList<ItemInfo *> phones = emit sigGetSelectItems();
    for (ItemInfo *item : phones) {
        if (!item)
            continue;
        const Target target = targetOf(item);
        if (name.isEmpty()) {
            send(target, ScriptCommands::stopScript(),
                 [uuid = target.uuid](const QByteArray &) { postStatusCheck(uuid); });
            continue;
        }
        send(target, ScriptCommands::queryRunningScript(), [this, target, name](const QByteArray &reply) {
            // The name is not empty here, so a phone that runs nothing never matches and gets no
            // stop.
            if (scriptReplyText(reply) != name)
                return;
            // A phone that left the model meanwhile is left alone.
            if (!PhoneManager::getInstance()->findItem(target.uuid))
                return;
            send(target, ScriptCommands::stopScript(),
                 [uuid = target.uuid](const QByteArray &) { postStatusCheck(uuid); });
        });
    }
    qDebug() << "stop_script";
}
