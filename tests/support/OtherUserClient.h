#pragma once

#include "OtherUserChild.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/types.h>

#include <vector>

// A loopback TCP client of another user of the machine (root only: a forked
// child that becomes kUser). It connects to the port, writes its request,
// and reads until the server closes the connection or the time given runs
// out; what it read comes back to the test. The child makes only system
// calls, as a threaded test program requires.
class OtherUserClient
{
public:
    static constexpr uid_t kUser = 65534;
    // In a forked child of root: becomes kUser, with no supplementary
    // group; false when it could not. System calls only.
    static bool becomeOtherUser();

    // How the child reaches the port.
    enum class Route {
        // 127.0.0.1 to 127.0.0.1.
        Loopback,
        // From 127.0.0.2, another address of the loopback network.
        OtherLoopbackAddress,
        // ::1 to ::1 (the server must listen there).
        Ipv6Loopback,
        // An IPv6 socket to ::ffff:127.0.0.1.
        Ipv4Mapped,
        // 127.0.0.1 from a network namespace of its own.
        OtherNetworkNamespace,
    };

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
    bool start(quint16 port, const QByteArray &request, int readMsecs, Route route = Route::Loopback);
    // Waits for the child's end, running the event loop meanwhile; ends the
    // child when it has not ended in time.
    Outcome waitForEnd(int msecs);
    QByteArray received() const { return m_received; }

private:
    pid_t m_child = -1;
    int m_output = -1;
    QByteArray m_received;
};

// Another user's flood on a loopback port, as a hostile neighbour makes it (root only: a
// forked child that becomes OtherUserClient::kUser). The child first holds
// `idle` idle loopback connections of its own, to listeners of its own (two
// rows each in the kernel's TCP table; in holder processes of at most
// kMostPerHolder each, as one process may hold only so many descriptors,
// the hard limit even for root here), then connects to the port over and
// over: perSecond times a second (0: one after the other, as fast as the
// server closes them), each time writing its request and reading until the
// server closes the connection (2 s at most). With inFlight above 1 it
// keeps up to that many knocks under way at once, each started without
// waiting for the others, as a flood that fills a listen queue does; at the
// stop those under way are given their 2 s. It stops by itself after
// `seconds`, or when stop() is called. System calls only in the child.
class OtherUserFlood
{
public:
    static constexpr int kMostPerHolder = 4096;

    struct Figures
    {
        // Connections made to the port.
        qint64 connects = 0;
        // Of them, closed by the server with nothing sent.
        qint64 closedUnserved = 0;
        // Bytes the server sent to any of them.
        qint64 bytesReceived = 0;
        // Connects that failed.
        qint64 failures = 0;
        // The idle connections it held.
        qint64 idleHeld = 0;
    };

    OtherUserFlood() = default;
    OtherUserFlood(const OtherUserFlood &) = delete;
    OtherUserFlood &operator=(const OtherUserFlood &) = delete;

    // Starts the child (and returns at once). False when it could not.
    bool start(quint16 port, const QByteArray &request, int idle, int perSecond, int seconds, int inFlight = 1);
    // Blocks until the child holds its idle connections and has begun its
    // flood; false when it could not (not root, no such user, no descriptors).
    bool waitUntilFlooding(int msecs);
    // Ends the flood and waits for the child's figures; false when it gave
    // none in time (it is killed then).
    bool stop(int msecs, Figures *figures);

private:
    OtherUserChild m_child; // its mark: "R" once flooding
    bool m_flooding = false;
};
