#pragma once

#include <QObject>

#include <functional>
#include <vector>

class FakePhoneAgent;

// Where an input road spends its time: steady-clock stamps per event at the
// reading, the GUI thread's pick-up, the call that writes the line to the
// socket and the agent's read, printed per hop beside the whole road.
namespace RoadHops {

// Forgets the latest socket write; the next send() of this process, on any
// thread, is stamped when it is called.
void resetSend();
// Steady nanoseconds at the first send() since resetSend(); 0 if none.
qint64 firstSendNs();

// Stamps the first queued call delivered to the watched object after reset():
// the moment its thread picks the event up.
class PickUp : public QObject
{
public:
    explicit PickUp(QObject *watched);
    void reset() { m_at = 0; }
    qint64 at() const { return m_at; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_at = 0;
};

struct Sample
{
    qint64 cause = 0; // the bench handed the event to the reading's source
    qint64 reading = 0; // the reading thread took it
    qint64 pickUp = 0; // the GUI thread began to handle it
    qint64 sent = 0; // the line's send() was called
    qint64 agentRead = 0; // the agent's thread woke with the bytes
    qint64 recorded = 0; // the agent had the line deciphered
};

// Runs the road once per step: cause() starts it, reading() answers when the
// reading thread took it, the road ends when the agent has the line. The GUI
// thread sleeps in its event loop between events, as the window's does; the
// agent wakes it once the line is in, so no timer wakes it meanwhile.
std::vector<Sample> measure(FakePhoneAgent &agent, PickUp &pickUp, int steps, const std::function<void(int)> &cause,
                            const std::function<qint64()> &reading);

// One line per hop with p50/p99/max in microseconds, then the road from
// reading to agent; samples missing a hop's stamp are left out of that hop.
void print(const char *road, const std::vector<Sample> &samples);

// The road from reading to the agent's recorded line, in microseconds.
std::vector<double> roadMicros(const std::vector<Sample> &samples);

} // namespace RoadHops
