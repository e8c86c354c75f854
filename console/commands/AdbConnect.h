#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class CommandHandlerPeers;

// The local adb's side of ConnectADB.
namespace AdbConnect {

// How long one "adb connect" may take before it is ended, with whatever it
// started (its server, while that starts).
inline constexpr int kAdbWaitMs = 10000;
// adb runs side by side for the phones after the first.
inline constexpr int kMostRunsAtOnce = 4;
// The runs of one request: a phone whose run has not begun by then is not
// tried (its port is still given), and the last runs end kAdbWaitMs later
// at most.
inline constexpr int kAllRunsMs = 60000;

enum class Outcome {
    // The relay gave no port: adb was not run.
    NoPort,
    // adb's server said the phone is connected (or already was).
    Connected,
    // adb's server answered, and could not connect the phone through its
    // relay port.
    NotConnected,
    // No answer from adb's server: adb could not be run, it failed to reach
    // or start its server, or it did not end in time.
    NoServer,
};

struct Result
{
    int port = 0;
    Outcome outcome = Outcome::NoPort;
};

// The adb program beside the console, else the one on PATH.
QString adbProgram();

// Gives the phone its relay port (or finds the open one) and connects adb
// to it on loopback, through the user's own server. Blocks for the adb run
// (kAdbWaitMs at most): never on the GUI thread.
Result connectPhoneAdb(CommandHandlerPeers *peers, const QString &uuid, const QString &adbFile);

// connectPhoneAdb for each phone, the results in list order. The first
// phone with a port is connected alone: its run tells whether adb's server
// answers at all (and starts it when it does not run yet); without an
// answer the others only get their ports, as NoServer. Else the others are
// connected kMostRunsAtOnce at a time, each judged by its own answer, until
// allRunsMs from the start. Blocks: never on the GUI thread.
QVector<Result> connectPhones(CommandHandlerPeers *peers, const QStringList &uuids, const QString &adbFile,
                              int allRunsMs = kAllRunsMs);

// What adb's answer to "connect" tells: (already) connected only when its
// server answered so.
Outcome outcomeOf(bool answered, int exitCode, const QByteArray &output);

} // namespace AdbConnect
