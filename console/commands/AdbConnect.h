#pragma once

#include <QByteArray>
#include <QString>

class CommandHandlerPeers;

// The local adb's side of ConnectADB.
namespace AdbConnect {

// How long one "adb connect" may take before it is ended, with whatever it
// started (its server, while that starts).
inline constexpr int kAdbWaitMs = 10000;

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

// What adb's answer to "connect" tells: (already) connected only when its
// server answered so.
Outcome outcomeOf(bool answered, int exitCode, const QByteArray &output);

} // namespace AdbConnect
