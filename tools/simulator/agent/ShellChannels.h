#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class PhoneAgentServer;
class PhoneFileChannels;
class SimulatedPhones;

// The host-command, guest-command and config channels of the simulated
// phones: one answer per shell line, closed by the end marker, and one JSON
// answer per settings request. Host commands that change a setting change it
// in phones, which the handlers keep alive. Screen captures are kept in
// files, when given (it must outlive server). Every shell line a phone
// receives goes to the log, when given, on the agent's thread.
using ShellCommandLog = std::function<void(const QString &uuid, bool host, const QByteArray &line)>;
void installShellChannels(PhoneAgentServer *server, std::shared_ptr<SimulatedPhones> phones,
                          PhoneFileChannels *files = nullptr, ShellCommandLog log = ShellCommandLog());
