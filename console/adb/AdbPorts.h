#pragma once

#include <vector>

#include <QtGlobal>

// The local ports of the machine's TCP sockets in any state, ascending; empty
// when the table cannot be read (every port then counts as free).
std::vector<quint16> getUsedTcpPorts();
// Every port from first up to end - 1 that no TCP socket holds, ascending.
std::vector<quint16> getFreeTcpPorts(quint16 first, quint16 end);
