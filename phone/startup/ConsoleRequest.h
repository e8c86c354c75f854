#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class QObject;

// Sends a console request whose answer nobody reads, on a thread of its own so
// that the GUI thread never waits for the console. Nothing without a console
// link.
void postConsoleRequest(const QString &command);
// Tests catch the requests here instead; null restores the console link.
void setConsoleRequestCatcher(std::function<void(const QString &command)> catcher);

// Sends a request and waits for its answer (at most the link's time-out);
// empty without a console link. Never on the GUI thread.
QString askConsole(const QString &command);
// Sends a request on a thread of its own and waits at most waitMs for the
// answer, so that even the GUI thread may ask: empty when none came by then.
QString askConsoleWithin(const QString &command, int waitMs);
// Sends a request from the global thread pool and hands the answer to done on
// the GUI thread; nothing when context is gone by then.
void askConsoleLater(const QString &command, QObject *context, std::function<void(const QString &answer)> done);
// Tests answer askConsole here (on the asking thread); null restores the link.
void setConsoleAnswerer(std::function<QString(const QString &command)> answerer);

// An answer that carries data: base64 of the start-argument cipher holding a
// JSON object. False, and an empty object, for an empty or unreadable answer.
bool readConsoleReply(const QString &answer, QJsonObject *object);
