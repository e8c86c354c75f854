#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Puts the fake adb program (programs/fakeadb.cpp) into an application folder
// under the name "adb" and reads back the argument vectors it was run with.
class FakeAdb
{
public:
    explicit FakeAdb(const QString &appFolder);

    bool isInstalled() const;
    // Every run so far, in the order the runs started, without the server
    // option ("-L SOCKET") that came first.
    QList<QStringList> calls() const;
    QList<QStringList> callsWith(const QString &argument) const;
    // The server each run named with -L, in the same order; empty for a run
    // that named none.
    QStringList servers() const;
    // What servers() reads after `runs` runs that each named `server`.
    static QStringList serversOf(int runs, const QString &server);
    // What get-state prints; a port of -1 sets the answer for every port.
    void setDeviceState(const QByteArray &text, int port = -1);
    void setStartServerAnswer(const QByteArray &text);
    // While held, "disconnect" runs wait (30 s at most) before they answer.
    void holdDisconnects(bool held);
    // What "connect" prints, and its exit code; a port of -1 sets the
    // answer for every port.
    void setConnectAnswer(const QByteArray &text, int exitCode = 0, int port = -1);
    // While hanging, every run hangs as adb does when its server's start
    // hangs: with a second process (the server) that keeps its output; both
    // wait (30 s at most) until hanging ends.
    void setHanging(bool hanging);
    // The processes of the runs that hung so far.
    QList<qint64> hungProcesses() const;
    // True once none of them runs any more (a zombie counts as ended).
    bool hungProcessesEnded() const;
    // ($TMPDIR, $ANDROID_ADB_LOG_PATH) of every run, in order.
    QList<QPair<QString, QString>> environments() const;

private:
    QList<QStringList> fullCalls() const;
    void writeFile(const QString &name, const QByteArray &content);

    QString m_folder;
    bool m_installed = false;
};
