#pragma once

#include <QList>
#include <QMutex>
#include <QString>

// The phone-window processes this console started. Whoever starts a phone
// window registers it here, so that the console's exit ends its own windows
// and never another user's or another console's.
class PhoneWindowProcesses
{
public:
    static PhoneWindowProcesses *instance();

    void add(qint64 pid);
    void remove(qint64 pid);
    QList<qint64> pids() const;

    // Ends every registered process that still runs the program (compared by
    // file name without regard to case); returns how many were ended.
    int killAll(const QString &programName);

private:
    mutable QMutex m_mutex;
    QList<qint64> m_pids;
};

// The phone-window program's file name on this platform.
QString phoneWindowProgramName();

// Ends the phone windows this console started.
void killPhoneWindows();
