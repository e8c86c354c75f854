#include "util/BoundedRead.h"

#include <QIODevice>

bool appendBounded(QIODevice *device, QByteArray *into, qint64 cap)
{
    char piece[kBoundedReadPiece];
    while (into->size() <= cap) {
        const qint64 n = device->read(piece, qMin<qint64>(sizeof piece, cap + 1 - into->size()));
        if (n <= 0)
            break;
        into->append(piece, int(n));
    }
    return into->size() <= cap;
}
