#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QProcess;

// The phone-window processes this console started. A phone window is a
// process that outlives the tile it was opened from (grid rebuilds, page
// changes, list refreshes, logout), so its QProcess belongs here, one owner
// for the console's whole run, and its end is announced by phone id. The
// pids are what the console's exit ends: its own windows, never another
// user's or another console's.
//
// A window is known by the phone it shows now: one the user switched to
// another phone stands for that one. A window is up once its single-instance
// server takes connections; one that is not up within the come-up wait is
// ended and reported, and its phone opens anew.
class PhoneWindowProcesses : public QObject
{
    Q_OBJECT
public:
    // Never destroyed: a window meant to outlive the console ([debug]
    // multi_open) must not be ended by its QProcess going away.
    static PhoneWindowProcesses *instance();

    PhoneWindowProcesses();

    // Starts program for the phone with startText on its standard input,
    // unless a window this console started shows the phone and is still
    // starting or running: a phone has one window, so that one is brought
    // forward instead (a double click, a click on an open phone). True when a
    // process started.
    bool start(const QString &uuid, const QString &program, const QStringList &arguments, const QByteArray &startText);
    // Whether a window this console started shows the phone and is starting
    // or runs. A window whose process ended, but whose end the loop has not
    // heard yet, does not count: a window opened again (a reopen) is started
    // anew; nor does one given up for not coming up.
    bool runs(const QString &uuid) const;
    // Asks the phone's running window, on its single-instance server, to come
    // to the front; one that does not listen yet is left alone (it comes to
    // the front on its own once up). Waits for nothing.
    void bringForward(const QString &uuid);
    // The window of process pid now shows newUuid (the window's own switch,
    // as the window link heard it); a process this console did not start is
    // none of its windows.
    void phoneSwitched(qint64 pid, const QString &oldUuid, const QString &newUuid);
    // The processes that show the phone and have not ended yet.
    QList<QProcess *> processes(const QString &uuid) const;
    // How long a window is given to take the request to come forward.
    static constexpr int bringForwardWaitMs = 5000;
    // How long a started window has to serve its single-instance socket, and
    // how often it is looked at meanwhile.
    static constexpr int comeUpWaitMs = 30000;
    static constexpr int comeUpCheckMs = 250;
    // How long a window given up has to end by itself before it is killed: a
    // hung window does not hear the request to end.
    static constexpr int givenUpGraceMs = 3000;
    void setComeUpWait(int waitMs, int checkMs = comeUpCheckMs, int graceMs = givenUpGraceMs);
    // Whether a window that shows the phone has come up.
    bool isUp(const QString &uuid) const;

    void add(qint64 pid);
    void remove(qint64 pid);
    QList<qint64> pids() const;

    // Ends every registered process that still runs the program (compared by
    // file name without regard to case); returns how many were ended. Each is
    // asked to end first, so it can clean up; what still runs after graceMs
    // is ended at once. Each window it ends is logged as closed with the
    // console, and not again when its end is heard. GUI thread only.
    int killAll(const QString &programName, int graceMs = 3000);

    // What this user's windows left in shared memory when they were ended
    // without letting go (killed): their microphone rings, input-sync rings
    // and the camera's frame segment, once nobody holds one and the process
    // that made it is gone. Returns the key files removed with them.
    static QStringList removeLeftRings();
    // Everything ended windows of this user left in the runtime folder: the
    // sockets nobody listens on any more, the rings above, and the sound
    // library's folder once it is empty. Returns what was removed.
    static QStringList removeLeftovers();

    // The activity lines of a window's process: started, and ended by itself
    // (with its exit code) or not.
    static QString windowOpenedLine(const QString &uuid, qint64 pid);
    static QString windowClosedLine(const QString &uuid, int exitCode, bool crashed);
    // A window the console's exit ended, whose own end no loop will hear.
    static QString windowEndedWithConsoleLine(const QString &uuid, qint64 pid);
    // A window that did not come up in time, ended by the console.
    static QString windowNotUpLine(const QString &uuid, qint64 pid, int waitMs);
    static QString windowSwitchedLine(const QString &oldUuid, const QString &newUuid, qint64 pid);
    // A window that was up and did not take the request to come forward.
    static QString windowNotForwardLine(const QString &uuid, const QString &why);
    // How a line a window wrote on its standard output is logged.
    static QString windowOutputLogLine(const QString &uuid, const QString &line);
    static constexpr qint64 maxOutputLine = 4096;

signals:
    void windowStarting(const QString &uuid);
    // A window process of the phone ended (not one that failed to start).
    void windowFinished(const QString &uuid);
    // The phone's window could not be started, or did not come up in time;
    // text says why in one line (the program gone from the console's folder:
    // the installation was removed).
    void windowStartFailed(const QString &uuid, const QString &text);

private:
    void forget(QProcess *process);
    static void logOutput(QProcess *process, const QString &uuid, bool ended);
    // Marks the windows whose single-instance server now takes connections
    // as up, and gives up those past the come-up wait.
    void checkComeUp();
    void giveUp(QProcess *process);
    void markUp(const QString &uuid);

    mutable QMutex m_mutex;
    QList<qint64> m_pids;
    // GUI thread only.
    struct Window
    {
        // The phone it shows now.
        QString uuid;
        qint64 pid = 0;
        bool endedWithConsole = false;
        // Its single-instance server took a connection.
        bool up = false;
        // Not up in time: ended, and no longer the phone's window.
        bool givenUp = false;
        // Since the process started.
        QElapsedTimer started;
    };
    QHash<QProcess *, Window> m_windows;
    QTimer m_comeUpCheck;
    int m_comeUpWaitMs = comeUpWaitMs;
    int m_givenUpGraceMs = givenUpGraceMs;
};

// The phone-window program's file name on this platform.
QString phoneWindowProgramName();

// Ends the phone windows this console started.
void killPhoneWindows();
