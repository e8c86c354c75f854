#include "mainwindow/PhoneScreenMapping.h"

#include <QtGlobal>

QPoint PhoneScreenMapping::mapToPhone(QPoint position) const
{
    // A placeholder turned into phone space would read as a place off the
    // screen wherever the picture does not start at the corner at full size.
    if (position == placeholder())
        return position;
    return convert(position);
}

QPoint PhoneScreenMapping::convert(QPoint position) const
{
    // A record without a size or scale yet would divide by zero.
    if (scale <= 0 || phoneWidth <= 0 || phoneHeight <= 0)
        return position;
    int x = int((position.x() - videoOrigin.x()) / scale);
    int y = int((position.y() - videoOrigin.y()) / scale);
    const int w = phoneWidth;
    const int h = phoneHeight;
    switch (orientation) {
    case 90: {
        const int turnedX = w - y;
        y = x;
        x = turnedX;
        break;
    }
    case 180:
        x = w - x;
        y = h - y;
        break;
    case 270: {
        const int turnedX = y;
        y = h - x;
        x = turnedX;
        break;
    }
    default:
        break;
    }
    return QPoint(int(qint64(x) * kPhoneSpaceWidth / w), int(qint64(y) * kPhoneSpaceHeight / h));
}

QPoint PhoneScreenMapping::mapTouchToPhone(QPoint position) const
{
    // A drag that ends at (-1, -1) is a real place beside the picture.
    const QPoint p = convert(position);
    return QPoint(qBound(0, p.x(), kPhoneSpaceWidth - 1), qBound(0, p.y(), kPhoneSpaceHeight - 1));
}

bool PhoneScreenMapping::isInsideScreen(int x, int y, bool release) const
{
    if (release)
        return true;
    int width, height;
    if (orientation == 0 || orientation == 180) {
        width = int(phoneWidth * scale);
        height = int(phoneHeight * scale);
    } else if (orientation == 90 || orientation == 270) {
        width = int(phoneHeight * scale);
        height = int(phoneWidth * scale);
    } else {
        return false;
    }
    return x >= videoOrigin.x() && x <= videoOrigin.x() + width && y >= videoOrigin.y()
           && y <= videoOrigin.y() + height;
}
