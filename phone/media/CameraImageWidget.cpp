/*
 * Shows the camera's live picture by polling. Each timer tick repaints, and each paint copies the
 * newest picture out of the mapped segment and draws that copy in the centred square, mirrored
 * when asked. When no believable size comes back, the previous copy is drawn again.
 */
#include "media/CameraImageWidget.h"

#include "Brennal.h"
#include "media/CameraFrame.h"

#include <QDebug>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

CameraImageWidget::CameraImageWidget(bool useFake, QWidget *parent)
    : QWidget(parent)
    , m_useFake(useFake)
    , m_timer(new QTimer(this))
{
    if (!m_useFake)
        qDebug() << "RodeRecordInitCamera" << RodeRecordInitCamera("", 0);
    connect(m_timer, &QTimer::timeout, this, [this] { repaint(); });
    m_timer->start(RepaintMs);
}

void CameraImageWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // A QWidget subclass with its own paintEvent must draw its style sheet background itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_useFake)
        return;
    int32_t width = 0;
    int32_t height = 0;
    intptr_t address = 0;
    if (RodeGetCameraResolution(&width, &height) == 0 && RodeGetCameraDataPointer(&address) == 0)
        m_address = address;
    if (m_address != 0 && width > 0 && height > 0 && width <= MaxSide && height <= MaxSide) {
        const QImage shared(reinterpret_cast<const uchar *>(m_address), width, height, width * 4,
                            QImage::Format_ARGB32);
        // The change of format makes a deep copy, so m_picture no longer points into the segment,
        // whose content changes underneath. It also drops the alpha channel.
        m_picture = shared.convertToFormat(QImage::Format_RGB32);
    }
    if (m_picture.isNull())
        return;
    painter.drawImage(CameraFrame::centredSquare(size()), m_mirrored ? m_picture.mirrored(true, false) : m_picture);
    if (!m_arrived) {
        m_arrived = true;
        // Not from inside the paint: a receiver may change the layout.
        QMetaObject::invokeMethod(this, &CameraImageWidget::pictureArrived, Qt::QueuedConnection);
    }
}

void CameraImageWidget::setMirrored(bool mirrored)
{
    if (m_mirrored == mirrored)
        return;
    m_mirrored = mirrored;
    update();
}
