#include "platform/UserLocalServer.h"

#include "config/DevodGlobals.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
constexpr int probeTimeoutMs = 1000;

bool answers(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(probeTimeoutMs);
    probe.abort();
    return connected;
}
} // namespace

UserLocalServer::UserLocalServer(QObject *parent)
    : QLocalServer(parent)
{
}

QString UserLocalServer::runtimeFolder()
{
    const QString project = QString::fromLocal8Bit(projectName);
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    QString folder;
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg)))
        folder = QString::fromLocal8Bit(xdg) + QLatin1Char('/') + project;
    else
        folder = QDir::tempPath() + QStringLiteral("/%1-%2").arg(project).arg(::geteuid());

    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st {};
    // lstat: a link planted in the shared temp folder must not redirect us.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return QString();
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return QString();
    return folder;
}

QString UserLocalServer::socketPath(const QString &name)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + name;
}

bool UserLocalServer::listenForUser(const QString &name)
{
    const QString path = socketPath(name);
    if (path.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    if (!listen(path)) {
        if (serverError() != QAbstractSocket::AddressInUseError || answers(path))
            return false;
        QLocalServer::removeServer(path);
        if (!listen(path))
            return false;
    }
    ::chmod(QFile::encodeName(path).constData(), 0600);
    return true;
}

bool UserLocalServer::sendAndHangUp(const QString &name, const QByteArray &request, int connectMs, int writeMs)
{
    const QString path = socketPath(name);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectMs))
        return false;
    if (socket.isValid()) {
        socket.write(request);
        socket.flush();
        socket.waitForBytesWritten(writeMs);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(writeMs);
    }
    return true;
}

bool UserLocalServer::isSameUserPeer(qintptr socketDescriptor)
{
    struct ucred cred {};
    socklen_t length = sizeof(cred);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::geteuid();
}

void UserLocalServer::incomingConnection(quintptr socketDescriptor)
{
    if (!isSameUserPeer(qintptr(socketDescriptor))) {
        ::close(int(socketDescriptor));
        return;
    }
    QLocalServer::incomingConnection(socketDescriptor);
}
