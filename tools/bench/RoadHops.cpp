/*
 * Times an input event on its way to the agent by collecting steady-clock stamps from several
 * threads into one Sample per step. measure() clears the send and pick-up stamps, triggers the
 * event, sleeps in the event loop until the agent has one more line, then gathers the stamps. The
 * printing functions turn differences between stamps into microseconds.
 */
#include "RoadHops.h"

#include "BenchFigures.h"

#include "FakePhoneAgent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {
// Shared by whichever thread sends and the measuring thread; 0 means no send yet, which lets the
// first sender claim it.
std::atomic<qint64> g_firstSend{0};

using SendFunction = ssize_t (*)(int, const void *, size_t, int);
} // namespace

// Stands in front of the C library's send() for the whole process, so the
// road's write is stamped without touching the channel code.
extern "C" __attribute__((visibility("default"))) ssize_t send(int fd, const void *bytes, size_t length, int flags)
{
    static const SendFunction next = reinterpret_cast<SendFunction>(dlsym(RTLD_NEXT, "send"));
    // Stamped on the way in: on loopback the agent may wake before the call
    // returns, and the bench reads the stamp once the agent has the line.
    qint64 none = 0;
    // The plain load spares later sends the clock read; the compare-exchange lets just one of
    // several racing threads replace the 0.
    if (g_firstSend.load(std::memory_order_relaxed) == 0)
        g_firstSend.compare_exchange_strong(none, BenchFigures::steadyNs());
    return next(fd, bytes, length, flags);
}

namespace RoadHops {

void resetSend()
{
    g_firstSend = 0;
}

qint64 firstSendNs()
{
    return g_firstSend;
}

PickUp::PickUp(QObject *watched)
{
    // Qt calls a filter only if it lives in the same thread as the watched object, so create this
    // one there.
    watched->installEventFilter(this);
}

bool PickUp::eventFilter(QObject *watched, QEvent *event)
{
    // Queued calls arrive as MetaCall events; later ones leave the first stamp alone, and the
    // event still goes on to its receiver.
    if (event->type() == QEvent::MetaCall && m_at == 0)
        m_at = BenchFigures::steadyNs();
    return QObject::eventFilter(watched, event);
}

namespace {
void printHop(const char *name, const std::vector<Sample> &samples, qint64 Sample::*from, qint64 Sample::*to)
{
    std::vector<double> micros;
    for (const Sample &s : samples) {
        if (s.*from != 0 && s.*to != 0)
            micros.push_back(double(s.*to - s.*from) / 1000.0);
    }
    if (micros.empty())
        return;
    // The road's target is 1 ms: the share of events a hop alone holds past it.
    const double over = double(std::count_if(micros.begin(), micros.end(), [](double us) { return us > 1000; }));
    // The share counts only samples with both stamps: 3 of 200 above 1000 us print as 1.5 %.
    std::printf("  %-34s p50=%8.1f p99=%8.1f max=%8.1f us, >1 ms %.1f %%", name, BenchFigures::percentile(micros, 0.50),
                BenchFigures::percentile(micros, 0.99), BenchFigures::percentile(micros, 1.0),
                100.0 * over / double(micros.size()));
    if (micros.size() < samples.size())
        std::printf(" (n=%zu)", micros.size());
    std::printf("\n");
}
} // namespace

std::vector<Sample> measure(FakePhoneAgent &agent, PickUp &pickUp, int steps, const std::function<void(int)> &cause,
                            const std::function<qint64()> &reading)
{
    QCoreApplication *app = QCoreApplication::instance();
    // The empty queued call exists to wake processEvents() below, which otherwise sleeps until
    // some event arrives.
    agent.setOnReceived([app] { QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection); });
    std::vector<Sample> samples;
    for (int i = 0; i < steps; ++i) {
        // Lines from earlier steps stay in the session, so arrival is judged by the count growing
        // past this one.
        const int lines = agent.session(0).received.count('\n');
        QElapsedTimer limit;
        limit.start();
        pickUp.reset();
        resetSend();
        Sample sample;
        sample.cause = BenchFigures::steadyNs();
        cause(i);
        FakePhoneAgent::Session session;
        // The session is copied once per check, so the stamps read later belong to the same
        // snapshot as the line count.
        while ((session = agent.session(0)).received.count('\n') <= lines) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (limit.elapsed() > 5000)
                break;
        }
        // A step past 5 s ends the whole run and is dropped, so fewer samples than steps may come
        // back.
        if (limit.elapsed() > 5000)
            break;
        sample.reading = reading();
        sample.pickUp = pickUp.at();
        sample.sent = firstSendNs();
        sample.agentRead = session.readAtNs;
        sample.recorded = session.receivedAtNs;
        samples.push_back(sample);
    }
    agent.setOnReceived(nullptr);
    return samples;
}

std::vector<double> roadMicros(const std::vector<Sample> &samples)
{
    std::vector<double> micros;
    for (const Sample &s : samples)
        micros.push_back(double(s.recorded - s.reading) / 1000.0);
    return micros;
}

void print(const char *road, const std::vector<Sample> &samples)
{
    std::printf("%s (n=%zu)\n", road, samples.size());
    // Each hop starts at the stamp where the one before it ended; the last line spans the four
    // hops from the reading on.
    printHop("source -> reading thread", samples, &Sample::cause, &Sample::reading);
    printHop("reading -> GUI pick-up", samples, &Sample::reading, &Sample::pickUp);
    printHop("GUI pick-up -> send called", samples, &Sample::pickUp, &Sample::sent);
    printHop("send called -> agent woke", samples, &Sample::sent, &Sample::agentRead);
    printHop("agent woke -> line deciphered", samples, &Sample::agentRead, &Sample::recorded);
    printHop("reading -> agent (road)", samples, &Sample::reading, &Sample::recorded);
}

} // namespace RoadHops
