#pragma once

#include <QByteArray>
#include <QList>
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

private:
    QList<QStringList> fullCalls() const;
    void writeFile(const QString &name, const QByteArray &content);

    QString m_folder;
    bool m_installed = false;
};
