/*
 * Shows upload progress as a coloured chunk behind a centred text, with a cancel button beside it.
 * setProgress stores the percentage, and placeChunk turns it into a width, again whenever the
 * track changes size. Mouse and wheel events that reach the bar are translated to the window's
 * coordinates and posted to it as new events.
 */
#include "mainwindow/UploadProgressWidget.h"

#include "config/DevodGlobals.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

UploadProgressWidget::UploadProgressWidget(QWidget *window)
    : QWidget(window)
    , m_window(window)
{
    // The scale is read once, so the fixed sizes below do not follow a later change of gScale.
    const double s = gScale;
    setObjectName(QStringLiteral("main_bottom_widget"));
    setMinimumWidth(int(10 * s));
    setFixedHeight(int(50 * s));
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("main_bottom_body"));
    m_track = new QWidget(body);
    m_track->setObjectName(QStringLiteral("main_bottom_progress"));
    m_chunk = new QWidget(m_track);
    m_chunk->setObjectName(QStringLiteral("main_bottom_progresschunk"));
    m_text = new QLabel(m_track);
    m_text->setObjectName(QStringLiteral("main_bottom_progresstext"));
    m_text->setAlignment(Qt::AlignCenter);
    auto *trackLayout = new QHBoxLayout(m_track);
    trackLayout->setContentsMargins(0, 0, 0, 0);
    trackLayout->addWidget(m_text);
    m_cancel = new QPushButton(tr("Btn_Cancel"), body);
    m_cancel->setObjectName(QStringLiteral("main_bottom_cancelupload"));
    m_cancel->setFixedWidth(int(74 * s));
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(int(10 * s), int(10 * s), int(10 * s), int(10 * s));
    bodyLayout->setSpacing(int(10 * s));
    bodyLayout->addWidget(m_track, 1);
    bodyLayout->addWidget(m_cancel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    // The chunk is in no layout, so only this filter keeps its size in step with the track.
    m_track->installEventFilter(this);
    // The click is only passed on; stopping the upload and hiding the bar are up to the receiver.
    connect(m_cancel, &QPushButton::clicked, this, &UploadProgressWidget::sigCancelUpload);
}

QString UploadProgressWidget::text() const
{
    return m_text->text();
}

void UploadProgressWidget::setProgress(int percent, const QString &text)
{
    m_percent = percent;
    m_text->setText(text);
    placeChunk();
    update();
}

void UploadProgressWidget::placeChunk()
{
    // Multiplying first keeps the integer division precise: a 200 pixel track at 50 percent gives
    // 99. At 0 percent the result would be -1, hence the qMax.
    m_chunk->setGeometry(0, 0, qMax(0, m_track->width() * m_percent / 100 - 1), m_track->height());
    m_chunk->lower();
}

bool UploadProgressWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_track && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeChunk();
    return QWidget::eventFilter(watched, event);
}

void UploadProgressWidget::forwardMouse(QMouseEvent *event)
{
    // Accepting stops Qt from also propagating the event to the parent window, which would then
    // get it twice.
    event->accept();
    const QPoint at = mapTo(m_window, event->pos());
    // The queue takes ownership of a posted event, so it must be a new heap object; the one
    // received ends with this handler.
    QCoreApplication::postEvent(m_window, new QMouseEvent(event->type(), at, event->windowPos(), event->screenPos(),
                                                          event->button(), event->buttons(), event->modifiers()));
}

// Double clicks arrive here too, through QWidget's default handler, and keep their type when
// forwarded.
void UploadProgressWidget::mousePressEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void UploadProgressWidget::mouseReleaseEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void UploadProgressWidget::mouseMoveEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void UploadProgressWidget::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // mapTo takes whole pixels, so the fraction of the position is rounded away; the global
    // position keeps its own.
    const QPointF at = mapTo(m_window, event->position().toPoint());
    QCoreApplication::postEvent(m_window, new QWheelEvent(at, event->globalPosition(), event->pixelDelta(),
                                                          event->angleDelta(), event->buttons(), event->modifiers(),
                                                          event->phase(), event->inverted()));
}
