/*
 * Paints the microphone tile and tells whether a tap falls on it. Both work from one rectangle in
 * phone pixels: the tap test uses it directly, while drawing converts its corners to frame
 * coordinates. The sound level passes through a decibel scale to become the filled share of the
 * bar.
 */
#include "MicrophoneTile.h"

#include "PhoneScreenRenderer.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace {
const QColor kTileColour(44, 56, 80);
const QColor kOpenColour(60, 200, 90);
const QColor kClosedColour(150, 150, 160);
const QColor kBarBackground(20, 24, 36);
const QColor kMissingColour(240, 180, 60);
constexpr double kFloorDb = -60.0;
} // namespace

bool isOnMicrophoneTile(QPoint phonePoint)
{
    return kMicrophoneTilePhoneRect.contains(phonePoint);
}

double microphoneBarShare(double level)
{
    // Written as a negation so that NaN is caught along with zero and negative levels, for which
    // the logarithm has no usable value.
    if (!(level > 0))
        return 0.0;
    const double db = 20.0 * std::log10(level);
    // A level of 0.1 is -20 dB and fills (-20 + 60) / 60, two thirds of the bar; levels above 1
    // are held at full.
    return qBound(0.0, (db - kFloorDb) / -kFloorDb, 1.0);
}

QString microphoneMissingText()
{
    return QStringLiteral("The PC has no microphone");
}

void drawMicrophoneTile(QPainter &painter, bool open, double level, bool missing)
{
    const QRect tile(framePointOf(kMicrophoneTilePhoneRect.topLeft()),
                     framePointOf(kMicrophoneTilePhoneRect.bottomRight()));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTileColour);
    painter.drawRoundedRect(tile, 8, 8);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(tile.adjusted(0, 6, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Microphone"));
    painter.setPen(open ? kOpenColour : kClosedColour);
    painter.drawText(tile.adjusted(0, 28, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     open ? QStringLiteral("open") : QStringLiteral("closed"));

    // The notice takes the bar's place, and only while the microphone is open; a closed one keeps
    // its bar.
    if (open && missing) {
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(kMissingColour);
        painter.drawText(tile.adjusted(6, 48, -6, -4), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         microphoneMissingText());
        painter.restore();
        return;
    }
    const QRect bar(tile.left() + 10, tile.bottom() - 24, tile.width() - 20, 12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBarBackground);
    painter.drawRect(bar);
    painter.setBrush(kOpenColour);
    painter.drawRect(QRect(bar.topLeft(), QSize(int(bar.width() * microphoneBarShare(level)), bar.height())));
    painter.restore();
}
