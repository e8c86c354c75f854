/*
 * Connects phones to the local adb and judges each try by adb's exit code and words.
 * connectPhoneAdb gets a phone's port from the peers, runs "adb connect" on it and lets outcomeOf
 * read the answer. connectPhones tries phones one by one until one has a port, then spreads the
 * rest over a small pool.
 */
#include "commands/AdbConnect.h"

#include "adb/AdbRunnable.h"
#include "commands/CommandHandlerPeers.h"
#include "util/ProcessExecution.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThreadPool>

#include <vector>

namespace AdbConnect {

QString adbProgram()
{
    return findProgram(QStringLiteral("adb"));
}

Outcome outcomeOf(bool answered, int exitCode, const QByteArray &output)
{
    // adb says "failed to connect to ..." with exit code 0 when its server
    // answered but the phone did not; it ends with 1 when it reached no server.
    if (!answered || exitCode != 0)
        return Outcome::NoServer;
    // The line is trimmed, so a carriage return or leading blanks do not hide the words.
    for (const QByteArray &line : output.split('\n')) {
        const QByteArray said = line.trimmed();
        if (said.startsWith("connected to ") || said.startsWith("already connected to "))
            return Outcome::Connected;
    }
    return Outcome::NotConnected;
}

Result connectPhoneAdb(CommandHandlerPeers *peers, const QString &uuid, const QString &adbFile)
{
    Result result;
    result.port = peers->enableAdbPort(uuid);
    if (result.port <= 0) {
        result.port = 0;
        return result;
    }
    const QString device = QStringLiteral("127.0.0.1:%1").arg(result.port);
    const AdbAnswer answer = askAdb({ QStringLiteral("connect"), device }, AdbRunnable::kStepReadLimit,
                                    kAdbWaitMs, false, adbFile);
    result.outcome = outcomeOf(answer.answered, answer.exitCode, answer.output);
    return result;
}

QVector<Result> connectPhones(CommandHandlerPeers *peers, const QStringList &uuids, const QString &adbFile,
                              int allRunsMs)
{
    const QDeadlineTimer deadline(allRunsMs);
    std::vector<Result> results(size_t(uuids.size()));
    int next = 0;
    bool serverAnswers = true;
    while (next < uuids.size()) {
        // next already points past this phone, hence next - 1 below. If phones 0 and 1 have no
        // port, phone 2 is tried and the loop stops with next at 3.
        Result &first = results[size_t(next++)];
        first = connectPhoneAdb(peers, uuids.at(next - 1), adbFile);
        if (first.outcome != Outcome::NoPort) {
            serverAnswers = first.outcome != Outcome::NoServer;
            break;
        }
    }
    // Its own pool: the caller may be a thread of the global one.
    QThreadPool runs;
    runs.setMaxThreadCount(kMostRunsAtOnce);
    for (int i = next; i < uuids.size(); ++i) {
        // Each run writes only its own element, and the vector is not resized, so the pointer
        // holds until waitForDone.
        Result *result = &results[size_t(i)];
        const QString uuid = uuids.at(i);
        runs.start([peers, adbFile, uuid, result, serverAnswers, deadline] {
            if (serverAnswers && !deadline.hasExpired()) {
                *result = connectPhoneAdb(peers, uuid, adbFile);
                return;
            }
            // Not tried with adb, but the phone still gets its port; a negative one becomes 0.
            result->port = qMax(0, peers->enableAdbPort(uuid));
            result->outcome = result->port > 0 ? Outcome::NoServer : Outcome::NoPort;
        });
    }
    runs.waitForDone();
    return QVector<Result>(results.cbegin(), results.cend());
}

} // namespace AdbConnect
