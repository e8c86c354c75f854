// console_server obey|ignore: serves the console's command server name
// ("RodeConsole_<project>") as the running console would. "obey" ends with
// code 0 on the request "exit"; "ignore" reads it and goes on. Prints "ready"
// once listening.
#include "config/DevodGlobals.h"
#include "platform/UserLocalServer.h"

#include <QCoreApplication>
#include <QLocalSocket>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool obey = argc > 1 && qstrcmp(argv[1], "obey") == 0;
    UserLocalServer server;
    if (!server.listenForUser(QStringLiteral("RodeConsole_") + QString::fromLatin1(projectName)))
        return 2;
    QObject::connect(&server, &UserLocalServer::newConnection, [&server, obey] {
        while (QLocalSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, obey] {
                if (socket->readAll().startsWith("exit") && obey)
                    QCoreApplication::exit(0);
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
