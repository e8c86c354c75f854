#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The built service simulator as a child process on free loopback ports.
class SimulatorProcess
{
public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    // Starts it with the arguments after the free ports and waits for its
    // web API banner; false when it did not come up in time.
    bool start(const QStringList &arguments = {});
    // "http://127.0.0.1:<port>" once started.
    QString webAddress() const { return m_webAddress; }
    // The phones the banner counted.
    int phoneCount() const { return m_phoneCount; }
    // What it printed up to the banner.
    QString output() const { return m_output; }

private:
    QProcess m_process;
    QString m_webAddress;
    QString m_output;
    int m_phoneCount = -1;
};
