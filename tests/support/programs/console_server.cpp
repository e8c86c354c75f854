// console_server obey|ignore|late: serves the console's command server name
// ("RodeConsole_<project>") as the running console would. "obey" ends with
// code 0 on the request "exit"; "ignore" reads it and goes on, keeping every
// connection open even when the client closes its write side. "late" obeys,
// but as a console still starting takes no request until a line comes on its
// standard input, and says "waiting" once a client waits for it.
// Prints "ready" once listening.
#include "config/DevodGlobals.h"
#include "platform/UserLocalServer.h"

#include <QCoreApplication>
#include <QLocalSocket>

#include <cstdio>

#include <fcntl.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool late = argc > 1 && qstrcmp(argv[1], "late") == 0;
    const bool obey = late || (argc > 1 && qstrcmp(argv[1], "obey") == 0);
    UserLocalServer server;
    if (!server.listenForUser(QStringLiteral("RodeConsole_") + QString::fromLatin1(projectName)))
        return 2;
    bool accepted = false;
    QObject::connect(&server, &UserLocalServer::newConnection, [&server, &accepted, obey] {
        while (QLocalSocket *socket = server.nextPendingConnection()) {
            accepted = true;
            // The socket closes itself when the client ends its writing; this keeps the line open.
            if (!obey)
                ::fcntl(int(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, obey] {
                if (socket->readAll().startsWith("exit") && obey)
                    QCoreApplication::exit(0);
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    if (late) {
        // Taken off the queue, but left unread and open as a console still starting leaves it.
        while (!accepted)
            server.waitForNewConnection(100);
        std::printf("waiting\n");
        std::fflush(stdout);
        char line[16] = {};
        if (!std::fgets(line, sizeof line, stdin))
            return 3;
    }
    return app.exec();
}
