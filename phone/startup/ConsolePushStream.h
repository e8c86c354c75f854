#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Cuts the console's push channel into pushes: each ends with the console's
// end marker, may come in several reads, and several may share one read. A
// push is cut as bytes and decoded whole, then split into its "##" tokens.
class ConsolePushStream
{
public:
    // A push is a few hundred bytes; text that grows past this without a
    // marker is not one and is dropped up to the next marker.
    static constexpr int maxPending = 64 * 1024;

    // The pushes these bytes complete, in order. A read is taken up to its
    // first zero byte.
    QList<QStringList> append(const QByteArray &bytes);
    int pendingSize() const { return m_pending.size(); }

private:
    QByteArray m_pending;
    bool m_discarding = false;
};
