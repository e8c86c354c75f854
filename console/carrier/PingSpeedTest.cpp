/*
 * Measures round trips to one carrier of a phone on a thread of its own. run() opens a channel,
 * waits for its handshake, then sends one ping per round and reports the time until an answer or
 * the end of the wait; -1 reports a failure. Answers reach State::receive on the channel's thread,
 * which wakes the waiting round. State is shared by these two threads and by whoever calls
 * requestStop, so its fields are used under its mutex.
 */
#include "carrier/PingSpeedTest.h"

#include "channels/AbstractSocketItem.h"
#include "channels/SocketFactory.h"
#include "util/SharedHelpers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>
#include <QtEndian>

// Shared with the channel's receiving thread, which may still be inside a
// handler while the run lets go of the channel.
struct PingSpeedTest::State
{
    QMutex mutex;
    QWaitCondition woken;
    QByteArray buffer;
    // Goes false on a stop request and also when the other side ends the test; stopped marks the
    // request alone and silences report().
    bool running = true;
    bool failed = false;
    bool stopped = false;
    bool disconnected = false;
    // Complete answers taken so far; a probe waits for this to move, so an
    // answer that comes before the wait begins still ends the wait.
    quint64 answers = 0;

    void receive(const QByteArray &bytes)
    {
        QMutexLocker lock(&mutex);
        buffer += bytes;
        bool taken = false;
        qint32 last = 0;
        // Answers are 4-byte little-endian numbers that may arrive in pieces: of 6 bytes the first
        // 4 are taken and 2 stay for the next call. If several are complete, the last one decides.
        while (buffer.size() >= 4) {
            last = qFromLittleEndian<qint32>(buffer.constData());
            buffer.remove(0, 4);
            taken = true;
        }
        if (taken) {
            // Counts once per call, however many numbers were taken; the waiting round needs no
            // more than a change.
            ++answers;
            // A 1 ends the run quietly, a 2 ends it as failed; other values are plain answers.
            if (last == 1) {
                running = false;
            } else if (last == 2) {
                failed = true;
                running = false;
            }
        }
        woken.wakeAll();
    }
};

PingSpeedTest::PingSpeedTest(const CarrierTarget &phone, int carrier, int mode, const QString &password,
                             QObject *parent)
    : QThread(parent)
    , m_phone(phone)
    , m_carrier(carrier)
    , m_mode(mode)
    , m_password(password)
    , m_state(std::make_shared<State>())
{
}

PingSpeedTest::~PingSpeedTest()
{
    // A QThread must not be destroyed while it runs, so the run is asked to stop and then waited
    // for.
    requestStop();
    wait();
}

void PingSpeedTest::requestStop()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->stopped = true;
    m_state->running = false;
    // Wakes a run that is waiting for an answer or for the handshake, so it need not sit out its
    // timeout.
    m_state->woken.wakeAll();
}

qint64 PingSpeedTest::now() const
{
    return m_clock ? m_clock(m_carrier) : getTimestamp(2);
}

void PingSpeedTest::report(int time)
{
    {
        // The lock is released before the signal goes out, so a slot called directly may use
        // requestStop. The caller must not hold the mutex either, since it is not recursive.
        QMutexLocker lock(&m_state->mutex);
        if (m_state->stopped)
            return;
    }
    emit sig_testFinished(m_phone.uuid, m_carrier, m_mode, time);
}

void PingSpeedTest::run()
{
    const QString uuid = m_phone.uuid;
    if (uuid.isEmpty())
        return;
    // Returns without a report, so an open window does not count as a failed run.
    if (m_mode == 0 && m_windowOpen && m_windowOpen(uuid))
        return;

    const SocketType kind = m_mode == 0 ? Ping2Socket : PingSpeedTestSocket;
    AbstractSocketItem *item = createSocket(kind, uuid, m_password, m_phone.host(m_carrier),
                                            m_phone.port(m_carrier), nullptr, QVariant());
    if (!item) {
        report(-1);
        return;
    }
    // The channel deletes itself through its thread's event loop, which this
    // thread does not run: it goes to the main thread before it is closed.
    const auto close = [item] {
        // Cuts the handlers first. One that is already running keeps the State alive through the
        // pointer it captured.
        QObject::disconnect(item, nullptr, nullptr, nullptr);
        item->moveToThread(QCoreApplication::instance()->thread());
        item->exitSocket();
    };
    if (!item->isSocketConnected(m_timings.connectSeconds)) {
        close();
        report(-1);
        return;
    }

    const std::shared_ptr<State> state = m_state;
    // This thread runs no event loop, so a queued handler would not be called; a direct one runs
    // on the thread that emits the signal.
    connect(
        item, &AbstractSocketItem::onDataReceived, item, [state](QByteArray bytes) { state->receive(bytes); },
        Qt::DirectConnection);
    connect(
        item, &AbstractSocketItem::onDisconnectFromServer, item,
        [state](int) {
            QMutexLocker lock(&state->mutex);
            state->disconnected = true;
        },
        Qt::DirectConnection);
    item->sendInitParam();
    // A negative status means the handshake is still open. The wait gives up the mutex while it
    // sleeps, and each wake-up uses up one poll, so the loop is bounded.
    for (int polls = 0; item->initStatus() < 0 && polls < m_timings.statusPolls; ++polls) {
        QMutexLocker lock(&state->mutex);
        if (state->stopped)
            break;
        state->woken.wait(&state->mutex, ulong(m_timings.statusPollMsecs));
    }
    bool disconnected = false;
    bool stopped = false;
    {
        QMutexLocker lock(&state->mutex);
        disconnected = state->disconnected;
        stopped = state->stopped;
    }
    // A status still negative after the last poll counts as a failure, like any other value than
    // 0. After a stop request report() stays silent.
    if (stopped || disconnected || item->initStatus() != 0) {
        close();
        report(-1);
        return;
    }

    item->beginToRead();
    bool failed = false;
    for (int round = 0; round < m_timings.rounds; ++round) {
        QMutexLocker lock(&state->mutex);
        if (!state->running)
            break;
        const qint64 t0 = now();
        // Read anew in each round, so an answer that came in between rounds does not end this one.
        const quint64 seen = state->answers;
        // Written under the lock: the receiving thread cannot take the answer
        // before this round is waiting for it.
        item->writeData("ping", 4, false);
        const QDeadlineTimer deadline(m_timings.probeWaitMsecs);
        // Wake-ups can come without a complete answer, so the conditions are checked again against
        // the same deadline.
        while (state->answers == seen && state->running && !deadline.hasExpired())
            state->woken.wait(&state->mutex, deadline);
        // The round in which the run ends gives no sample; its time is dropped.
        if (!state->running) {
            failed = state->failed;
            break;
        }
        // report() takes the same mutex, so it has to be released here. A probe without an answer
        // is reported with the time spent waiting, not as a failure.
        lock.unlock();
        report(int(now() - t0));
    }
    if (failed)
        report(-1);
    close();
}
