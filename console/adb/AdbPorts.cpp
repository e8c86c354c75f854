/*
 * Reads the machine's TCP ports into a sorted list and picks from a range those a binary search
 * does not find there.
 */
#include "adb/AdbPorts.h"

#include "platform/TcpPortTable.h"

#include <algorithm>

std::vector<quint16> getUsedTcpPorts()
{
    const QVector<quint16> ports = TcpPortTable::instance()->localPorts();
    std::vector<quint16> used(ports.cbegin(), ports.cend());
    std::sort(used.begin(), used.end());
    return used;
}

std::vector<quint16> getFreeTcpPorts(quint16 first, quint16 end)
{
    const std::vector<quint16> used = getUsedTcpPorts();
    std::vector<quint16> free;
    // Needs first <= end, since only equality stops the loop; equal bounds give an empty list.
    for (quint16 p = first; p != end; ++p) {
        if (!std::binary_search(used.cbegin(), used.cend(), p))
            free.push_back(p);
    }
    return free;
}
