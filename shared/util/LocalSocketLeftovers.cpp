#include "util/LocalSocketLeftovers.h"

#include <QLocalSocket>

#include <sys/ioctl.h>

QByteArray readLocalSocketLeftovers(QLocalSocket *socket)
{
    if (!socket)
        return QByteArray();
    QByteArray held = socket->readAll();
    const int descriptor = int(socket->socketDescriptor());
    int waiting = 0;
    // Only when the system has bytes: a read wait that finds none would report
    // a time-out on the socket.
    while (descriptor >= 0 && ::ioctl(descriptor, FIONREAD, &waiting) == 0 && waiting > 0
           && socket->waitForReadyRead(0))
        held += socket->readAll();
    return held;
}
