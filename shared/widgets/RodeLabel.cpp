/*
 * Shows a text cut to the label's width and turns mouse events into hover and click signals. The
 * whole text is kept apart from the one on display: setElidedText stores it, showElided cuts it,
 * and resizes and font changes cut it afresh. No flag marks this mode; it holds while the
 * displayed text equals the last cut one, so setting another text ends it.
 */
#include "widgets/RodeLabel.h"

#include "util/UiHelpers.h"
#include "widgets/HoverRule.h"

using hoverrule::cursorOutside;

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QtMath>

RodeLabel::RodeLabel(QWidget *parent)
    : QLabel(parent)
{
}

RodeLabel::RodeLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

void RodeLabel::setAutoHide(bool autoHide)
{
    m_autoHide = autoHide;
    // The base call leaves m_ownVisible alone: setVisible(true) while auto-hidden only stores the
    // wish, and setAutoHide(false) then shows the label.
    QWidget::setVisible(autoHide ? false : m_ownVisible);
}

void RodeLabel::setVisible(bool visible)
{
    m_ownVisible = visible;
    QWidget::setVisible(visible && !m_autoHide);
}

void RodeLabel::enterEvent(QEvent *)
{
    emit sigMouseHoverEnterChanged(true);
}

void RodeLabel::leaveEvent(QEvent *)
{
    if (cursorOutside(this))
        emit sigMouseHoverEnterChanged(false);
}

void RodeLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_moved = false;
        m_pressGlobalPos = mapToGlobal(event->localPos().toPoint());
    }
    QLabel::mousePressEvent(event);
}

void RodeLabel::mouseMoveEvent(QMouseEvent *event)
{
    // A shift of (1, 0) still leaves a click, (1, 1) sums to 2 and does not; moving back to the
    // start does not undo it.
    if (m_pressed && (event->globalPos() - m_pressGlobalPos).manhattanLength() > 1)
        m_moved = true;
    QLabel::mouseMoveEvent(event);
}

void RodeLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        // Sent once the release has been handled, and dropped if the label is destroyed within
        // those 10 ms.
        if (!m_moved)
            QTimer::singleShot(10, this, &RodeLabel::sigClick);
    }
}

void RodeLabel::setElidedText(const QString &text)
{
    m_fullText = text;
    showElided();
    updateGeometry();
}

bool RodeLabel::eliding() const
{
    // In a fresh empty label both compared strings are empty and equal; the null test keeps it out
    // of this mode.
    return !m_fullText.isNull() && text() == m_elidedShown;
}

QString RodeLabel::fullText() const
{
    return eliding() ? m_fullText : text();
}

void RodeLabel::setKeptTail(const QString &tail)
{
    if (tail == m_keptTail)
        return;
    m_keptTail = tail;
    if (eliding()) {
        showElided();
        updateGeometry();
    }
}

bool RodeLabel::keepsTail() const
{
    return !m_keptTail.isEmpty() && m_fullText.size() > m_keptTail.size() && m_fullText.endsWith(m_keptTail);
}

void RodeLabel::showElided()
{
    const int room = qMax(0, contentsRect().width() - 2 * margin());
    m_elidedShown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, room);
    if (m_elidedShown != m_fullText && keepsTail())
        m_elidedShown = elidedBeforeTail(fontMetrics(), m_fullText.chopped(m_keptTail.size()), m_keptTail, room);
    setText(m_elidedShown);
}

int RodeLabel::wholeTextWidth() const
{
    const QMargins around = contentsMargins();
    // Rounded up: 80.2 pixels of glyphs need 81.
    return qCeil(QFontMetricsF(font()).horizontalAdvance(fullText())) + around.left() + around.right()
        + 2 * (frameWidth() + margin());
}

QSize RodeLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    if (eliding()) {
        // QLabel measured the cut text. With a hint of 60, 50 shown and 120 whole this gives 130,
        // so a narrowed label can grow again.
        hint.rwidth() += fontMetrics().horizontalAdvance(m_fullText) - fontMetrics().horizontalAdvance(text());
        hint.setWidth(qMax(hint.width(), wholeTextWidth()));
    }
    return hint;
}

QSize RodeLabel::minimumSizeHint() const
{
    QSize least = QLabel::minimumSizeHint();
    if (eliding()) {
        const QString ellipsis(QChar(0x2026));
        const QString kept = keepsTail() ? ellipsis + m_keptTail : ellipsis;
        // The least is an ellipsis plus any kept tail; if the shown text set it, a layout could
        // not narrow the label further.
        least.setWidth(least.width() - fontMetrics().horizontalAdvance(text()) + fontMetrics().horizontalAdvance(kept));
    }
    return least;
}

void RodeLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (eliding())
        showElided();
}

void RodeLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The style sheet's font comes after the text: the text is measured again.
    if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && eliding())
        showElided();
}
