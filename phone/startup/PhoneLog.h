#pragma once

#include <QtGlobal>
#include <QString>

// The phone window's log handler. Its level is config.ini preference/debug,
// read on the first message; 0 or less writes nothing anywhere.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
// Forgets the level so that the next message reads it again (tests).
void resetLogLevel();
