#pragma once

#include "OtherUserChild.h"

#include <QtGlobal>

// Another user of the machine who takes a loopback port as soon as it is
// free, as a neighbour waiting for a relay port does (root only: a forked
// child that becomes OtherUserClient::kUser). It binds 127.0.0.1 at the port,
// trying until it can or the time given runs out, then accepts every
// connection and keeps count of them and of the bytes they send, until
// stop(). System calls only in the child.
class OtherUserListener
{
public:
    struct Figures
    {
        qint64 connections = 0;
        qint64 bytesReceived = 0;
    };

    OtherUserListener() = default;
    OtherUserListener(const OtherUserListener &) = delete;
    OtherUserListener &operator=(const OtherUserListener &) = delete;

    // Starts the child (and returns at once); it tries to bind for at most
    // bindMsecs. False when it could not be started.
    bool start(quint16 port, int bindMsecs);
    // Blocks until the child listens; false when it could not bind in its
    // time (or is no other user).
    bool waitUntilListening(int msecs);
    // Ends the child and takes its figures; false when it gave none in time
    // (it is killed then).
    bool stop(int msecs, Figures *figures);

private:
    OtherUserChild m_child; // its mark: "L" once listening
};
