/*
 * Paints a coloured badge behind a label's own text. The tag picture supplies only the
 * transparency: each resize builds a shape of the label's size from it, and each paint fills that
 * shape with the current colour before QLabel draws on top.
 */
#include "shop/MaskLabel.h"

#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QPainter>

namespace {
QImage tagImage()
{
    return QImage(adjusteResourcePath(QStringLiteral(":/tag.png")));
}
} // namespace

MaskLabel::MaskLabel(QWidget *parent)
    : QLabel(parent)
    , m_shape(QPixmap::fromImage(tagImage()))
{
}

void MaskLabel::setColor(const QString &colour)
{
    m_color = getColor(colour);
    update();
}

// Only the height is scaled. For a width of 100 and a tag 30 wide, the first column fills x 0 to
// 69 and the tag starts at 70. For a width of 20, the tag's left 10 columns are cut off, so its
// right end survives.
QPixmap MaskLabel::shapeFor(const QImage &source, const QSize &size)
{
    QPixmap shape(size);
    shape.fill(Qt::transparent);
    if (source.isNull() || size.isEmpty())
        return shape;
    QImage tag = source;
    if (tag.height() != size.height())
        tag = tag.scaled(tag.width(), size.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&shape);
    if (size.width() > tag.width()) {
        const QImage firstColumn = tag.copy(0, 0, 1, tag.height());
        for (int x = 0; x < size.width() - tag.width(); ++x)
            painter.drawImage(x, 0, firstColumn);
        painter.drawImage(size.width() - tag.width(), 0, tag);
    } else {
        painter.drawImage(0, 0, tag, tag.width() - size.width(), 0, size.width(), tag.height());
    }
    return shape;
}

void MaskLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    m_shape = shapeFor(tagImage(), size());
}

void MaskLabel::paintEvent(QPaintEvent *event)
{
    QImage shape = m_shape.toImage();
    if (shape.size() != size())
        shape = shape.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage tinted(size(), QImage::Format_ARGB32_Premultiplied);
    // With no valid colour the fill is transparent, and no badge shows.
    tinted.fill(m_color.isValid() ? m_color : QColor(Qt::transparent));
    tinted.setAlphaChannel(shape.convertToFormat(QImage::Format_Alpha8));
    {
        QPainter painter(this);
        painter.drawImage(0, 0, tinted);
    }
    QLabel::paintEvent(event);
}
