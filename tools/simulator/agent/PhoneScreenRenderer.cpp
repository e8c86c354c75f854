/*
 * Paints a phone's state into one 360x640 frame. Text and camera come first, then the microphone
 * tile, then finger paths and touches, so the input marks lie on top of everything else. Touches
 * and paths arrive in phone pixels and go through framePointOf, which the camera tile also uses
 * for its hit test. Nothing is kept between calls; the frame depends only on the state passed in.
 */
#include "PhoneScreenRenderer.h"

#include "MicrophoneTile.h"
#include "PhoneScreenCamera.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

namespace {
constexpr int kTouchRadius = 18;
const QColor kBackground(24, 32, 48);
const QColor kTouchColour(230, 40, 40);
const QColor kTrailColour(250, 200, 40);
} // namespace

QPoint framePointOf(QPoint phonePoint)
{
    // Multiplying before dividing matters with integers, as 360 / 720 alone would be 0. The phone
    // point (301, 640) becomes (150, 320), with the fraction dropped.
    return QPoint(phonePoint.x() * kSimulatedFrameSize.width() / kSimulatedPhoneSize.width(),
                  phonePoint.y() * kSimulatedFrameSize.height() / kSimulatedPhoneSize.height());
}

QImage renderPhoneScreen(const PhoneScreenState &state)
{
    QImage image(kSimulatedFrameSize, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    painter.setFont(font);
    // A rebooting phone shows nothing else, so the frame is returned before any other part of the
    // state is drawn.
    if (state.rebooting) {
        image.fill(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Rebooting…"));
        return image;
    }
    painter.drawText(QRect(0, 16, image.width(), 36), Qt::AlignHCenter, state.name);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(QRect(0, 56, image.width(), 30), Qt::AlignHCenter, state.clock);

    if (state.cameraPictures > 0)
        painter.drawText(QRect(0, 88, image.width(), 30), Qt::AlignHCenter,
                         QStringLiteral("camera pictures: %1").arg(state.cameraPictures));
    // A long text is shortened with an ellipsis to the width of its rectangle, so it stays on one
    // line.
    if (!state.clipboard.isEmpty())
        painter.drawText(QRect(8, 120, image.width() - 16, 30), Qt::AlignHCenter,
                         painter.fontMetrics().elidedText(QStringLiteral("clipboard: %1").arg(state.clipboard),
                                                          Qt::ElideRight, image.width() - 16));

    if (!state.position.isEmpty()) {
        // Small enough to stay clear of the camera inset below.
        QFont small = painter.font();
        small.setPixelSize(16);
        painter.setFont(small);
        painter.drawText(QRect(8, 148, image.width() - 16, 20), Qt::AlignHCenter,
                         QStringLiteral("GPS: %1").arg(state.position));
        painter.setFont(font);
    }

    PhoneScreenCamera::draw(painter, state);

    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(16);
    painter.setFont(font);
    const int first = qMax(0, state.recentLines.size() - kScreenLinesShown);
    // The block is anchored to the bottom, so the newest line keeps its place. With 12 lines,
    // first is 4 and y starts at 640 - 192 - 8 = 440; with 3 lines it starts at 560.
    int y = image.height() - 24 * (state.recentLines.size() - first) - 8;
    for (int i = first; i < state.recentLines.size(); ++i, y += 24)
        painter.drawText(QRect(8, y, image.width() - 16, 24), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(state.recentLines.at(i)));

    drawMicrophoneTile(painter, state.microphoneOpen, state.microphoneLevel, state.microphoneMissing);

    // Drags, walks and casts show as the paths their fingers took.
    painter.setPen(QPen(kTrailColour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (const QList<QPoint> &trail : state.trails) {
        QPolygon path;
        for (const QPoint &p : trail)
            path << framePointOf(p);
        // A polyline needs two points to show, so a path of one point is drawn as a dot, which the
        // round cap of the pen makes visible.
        if (path.size() == 1)
            painter.drawPoint(path.first());
        else
            painter.drawPolyline(path);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(kTouchColour);
    for (const QPoint &touch : state.touches)
        painter.drawEllipse(framePointOf(touch), kTouchRadius, kTouchRadius);
    return image;
}
