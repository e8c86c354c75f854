#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <sys/types.h>

// A loopback TCP client of another user of the machine (root only: a forked
// child that becomes kUser). It connects to the port, writes its request,
// and reads until the server closes the connection or the time given runs
// out; what it read comes back to the test. The child makes only system
// calls, as a threaded test program requires.
class OtherUserClient
{
public:
    static constexpr uid_t kUser = 65534;

    enum class Outcome {
        NotEnded,
        // The server closed the connection (or reset it).
        Closed,
        // The connection stayed open until the time ran out.
        StillOpen,
        NoConnection,
        NoOtherUser,
    };

    OtherUserClient() = default;
    ~OtherUserClient();
    OtherUserClient(const OtherUserClient &) = delete;
    OtherUserClient &operator=(const OtherUserClient &) = delete;

    static bool canRun();

    // Starts the child; it reads for at most readMsecs. False when it could
    // not be started.
    bool start(quint16 port, const QByteArray &request, int readMsecs);
    // Waits for the child's end, running the event loop meanwhile; ends the
    // child when it has not ended in time.
    Outcome waitForEnd(int msecs);
    QByteArray received() const { return m_received; }

private:
    pid_t m_child = -1;
    int m_output = -1;
    QByteArray m_received;
};
