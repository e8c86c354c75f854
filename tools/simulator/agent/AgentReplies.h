#pragma once

#include <QByteArray>
#include <QString>

// Plausible answers of a simulated phone to the shell lines the console sends,
// without the end marker.
namespace AgentReplies {
QByteArray hostCommand(const QByteArray &line, const QString &uuid);
QByteArray guestCommand(const QByteArray &line, const QString &uuid);
// The answer to a settings request; empty while the request is incomplete.
QByteArray configRequest(const QByteArray &json);
} // namespace AgentReplies
