#pragma once

#include <QString>

#include <functional>

// Sends a console request whose answer nobody reads, on a thread of its own so
// that the GUI thread never waits for the console. Nothing without a console
// link.
void postConsoleRequest(const QString &command);
// Tests catch the requests here instead; null restores the console link.
void setConsoleRequestCatcher(std::function<void(const QString &command)> catcher);
