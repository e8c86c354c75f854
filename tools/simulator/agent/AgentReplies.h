#pragma once

#include <QByteArray>

struct SimulatedPhone;

// A simulated phone's answers to the shell lines and settings requests the
// programs send, in the forms their readers parse, without the end marker.
namespace AgentReplies {
QByteArray hostCommand(const QByteArray &line, const SimulatedPhone &phone);
QByteArray guestCommand(const QByteArray &line, const SimulatedPhone &phone);
// The answer to a settings request: {"result": …}; empty while the request is
// incomplete.
QByteArray configRequest(const QByteArray &json, const SimulatedPhone &phone);
// What the phone's screen notes of a shell line it received (volume keys,
// the memory clean-up, a changed setting); empty for any other line.
QByteArray screenNote(bool host, const QByteArray &line);
} // namespace AgentReplies
