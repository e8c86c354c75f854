#pragma once

#include <QString>

class CommandHandlerPeers;

// The local adb's side of ConnectADB.
namespace AdbConnect {

// How long one "adb connect" may take before it is ended.
inline constexpr int kAdbWaitMs = 10000;

// The adb program beside the console, else the one on PATH.
QString adbProgram();

// Gives the phone its relay port (or finds the open one) and connects adb
// to it on loopback; returns the port, 0 when the relay has none, and then
// adb is not run. Blocks for the adb run: never on the GUI thread.
int connectPhoneAdb(CommandHandlerPeers *peers, const QString &uuid, const QString &adbFile);

} // namespace AdbConnect
