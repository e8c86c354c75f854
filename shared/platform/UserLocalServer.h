#pragma once

#include "devod_global.h"

#include <QLocalServer>
#include <QString>

// A local server only the same user can reach: its socket lives in a per-user
// runtime folder (0700) with user-only access, peers of another user are
// refused on accept, and a socket name that still answers is never taken over.
// Clients connect to socketPath(name).
class DEVOD_EXPORT UserLocalServer : public QLocalServer
{
    Q_OBJECT
public:
    explicit UserLocalServer(QObject *parent = nullptr);

    // False when the name is served by a live server, or when no safe runtime
    // folder exists; a leftover socket nobody answers on is replaced.
    bool listenForUser(const QString &name);

    // $XDG_RUNTIME_DIR/<project>, else <temp>/<project>-<uid>; created 0700 when
    // missing. Empty when the folder is not a real folder owned by this user.
    static QString runtimeFolder();
    static QString socketPath(const QString &name);

    // Hands one request to the server of that name and hangs up, as a second
    // start and the setup program do: false when nobody answered in time.
    static bool sendAndHangUp(const QString &name, const QByteArray &request, int connectMs, int writeMs);

    // True when the connected socket's peer runs as this process's user.
    static bool isSameUserPeer(qintptr socketDescriptor);

protected:
    void incomingConnection(quintptr socketDescriptor) override;
};
