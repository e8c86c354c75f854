#pragma once

#include <QByteArray>

// Whether a request to the console's command server, as gathered so far, is
// one of the command-line client's words. The client ends those by closing
// its write side, so a pause in the middle of one (a script writing it in
// pieces) must not cut it: the server waits for that end instead of a short
// quiet, and serves the request whole.
bool commandRequestEndsAtClose(const QByteArray &gathered);
