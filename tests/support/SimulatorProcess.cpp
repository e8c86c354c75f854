/*
 * Runs the simulator as a child process and learns its web address and phone count from the banner
 * it prints. start() reads the output line by line until the banner matches. The destructor ends a
 * child that still runs, first by asking, then by killing it.
 */
#include "SimulatorProcess.h"

#include "TestPrograms.h"
#include "TestWaits.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

SimulatorProcess::~SimulatorProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(TestWaits::programShown)) {
        m_process.kill();
        m_process.waitForFinished(TestWaits::programShown);
    }
}

bool SimulatorProcess::start(const QStringList &arguments)
{
    // Port 0 lets the system pick a free port; the web one is read back from the banner.
    const QStringList ports{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--agent-port"),
                            QStringLiteral("0"), QStringLiteral("--video-port"), QStringLiteral("0")};
    if (!TestPrograms::start(m_process, QStringLiteral("simulator"), ports + arguments))
        return false;
    // The web API's banner comes last.
    static const QRegularExpression banner(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+) \\((\\d+) phones\\)"));
    const QDeadlineTimer deadline(TestWaits::programShown);
    while (!deadline.hasExpired()) {
        // Buffered lines go first, because waitForReadyRead() waits for new data; a partial line
        // stays buffered until its end arrives.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine());
            m_output += line;
            const QRegularExpressionMatch match = banner.match(line);
            if (match.hasMatch()) {
                m_webAddress = match.captured(1);
                m_phoneCount = match.captured(2).toInt();
                return true;
            }
        }
    }
    return false;
}
