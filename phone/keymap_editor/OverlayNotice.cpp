/*
 * Shows one short message in a label on the overlay and hides it again by timer or on request.
 * show sets the text and style, fits the size, places the label inside the overlay and only then
 * restarts the timer, as the placing needs the final size.
 */
#include "keymap_editor/OverlayNotice.h"

#include "keymap_editor/PopupPlacement.h"
#include "keymap_editor/Tips.h"

#include <QStyle>
#include <QTimer>
#include <QWidget>

OverlayNotice::OverlayNotice(QWidget *overlay)
    : QObject(overlay)
    , m_overlay(overlay)
    , m_label(new Tips(QString(), overlay))
    , m_timer(new QTimer(this))
{
    m_label->setObjectName(QStringLiteral("overlayNotice"));
    // Under the pointer it must not count as the pointer leaving the picture.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &OverlayNotice::hide);
}

void OverlayNotice::show(const QString &text, const QPoint &near, bool warning, int shownMs)
{
    m_label->setText(text);
    m_label->setProperty("conflict", warning);
    // Qt does not apply style sheet rules again when a dynamic property changes, so the label is
    // polished anew.
    m_label->style()->unpolish(m_label);
    m_label->style()->polish(m_label);
    // A long word breaks into lines on a narrow picture rather than leave it.
    m_label->setWordWrap(false);
    m_label->adjustSize();
    if (m_label->width() > m_overlay->width()) {
        m_label->setWordWrap(true);
        m_label->setFixedWidth(qMax(1, m_overlay->width()));
        m_label->setFixedHeight(m_label->heightForWidth(m_label->width()));
    } else {
        // A wrapped notice leaves a fixed size behind; the limits are lifted so this one can
        // shrink or grow.
        m_label->setMinimumSize(0, 0);
        m_label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_label->adjustSize();
    }
    const QRect wanted(QPoint(near.x() - m_label->width() / 2, near.y()), m_label->size());
    m_label->move(PopupPlacement::keptInside(wanted, m_overlay->rect()).topLeft());
    m_label->raise();
    m_label->show();
    // The previous notice's timer must not hide this one early.
    m_timer->stop();
    if (shownMs > 0)
        m_timer->start(shownMs);
}

void OverlayNotice::hide()
{
    m_timer->stop();
    m_label->hide();
}

bool OverlayNotice::isShown() const
{
    return !m_label->isHidden();
}

QString OverlayNotice::text() const
{
    return m_label->text();
}
