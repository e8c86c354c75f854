/*
 * Fits a toolbar button's label to its width and times its tip. A new text, size or font leads to
 * fitText, which breaks the label at a blank and, if that is not enough, shrinks the font through
 * the button's own style sheet. Mouse moves restart a single-shot timer, which a press, a click or
 * leaving the button stops. When it runs out, the tip appears if the cursor is still where the
 * last move put it.
 */
#include "toolbar/TipToolButton.h"

#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "media/CustomizeToolTipEx.h"
#include "media/PopMessageManager.h"
#include "util/UiHelpers.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>
#include <QVariant>

namespace {
const int kRestMs = 600;
// Below this a label is no longer read at a glance.
const int kSmallestTextPixels = 7;
const int kLabelMargin = 2;

// A label wider than the room is broken at the blank that leaves the shorter
// longest line.
QStringList tipButtonLines(const QFont &font, const QString &text, int room)
{
    QStringList lines{text};
    if (widestLine(font, lines) <= room)
        return lines;
    // -1 means no blank has been tried, so the first split is taken even if it is still too wide.
    // If the splits measure 40 and 30 pixels, the second wins; a tie keeps the earlier blank. Text
    // without a blank stays on one line.
    int best = -1;
    for (int at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const QStringList split{text.left(at), text.mid(at + 1)};
        const int widest = widestLine(font, split);
        if (best < 0 || widest < best) {
            best = widest;
            lines = split;
        }
    }
    return lines;
}
} // namespace

TipToolButton::TipToolButton(QWidget *parent)
    : QToolButton(parent)
    , m_restTimer(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_restTimer->setSingleShot(true);
    connect(m_restTimer, &QTimer::timeout, this, &TipToolButton::onTimeoutShowTip);
    // Moves with the button held start the timer again after the press stopped it, so the click
    // has to stop it too.
    connect(this, &QAbstractButton::clicked, m_restTimer, &QTimer::stop);
}

void TipToolButton::setButtonText(const QString &text)
{
    if (m_iconOnly)
        return;
    m_buttonText = text;
    fitText();
}

int TipToolButton::naturalTextWidth()
{
    if (m_iconOnly || m_buttonText.isEmpty())
        return 0;
    ensurePolished();
    // Refreshes m_styleFont, the font before any shrinking; font() itself may already be the
    // reduced one.
    fitText();
    // With a room of 0 a label with a blank in it counts as too wide, so its best split is
    // measured even if the button could hold it in one line.
    return widestLine(m_styleFont, tipButtonLines(m_styleFont, m_buttonText, 0));
}

int TipToolButton::labelMargin()
{
    return int(kLabelMargin * gScale);
}

void TipToolButton::setIconOnly()
{
    m_iconOnly = true;
    m_buttonText.clear();
    setText(QString());
    // Style sheet rules that select on a property are not evaluated again when it changes, hence
    // the repolish.
    setProperty("mode", QVariant(0));
    repolish(this);
}

void TipToolButton::setTipText(const QString &title, const QString &content)
{
    m_tipTitle = title;
    m_tipContent = content;
    setProperty("mode", QVariant(m_iconOnly ? 0 : 1));
}

QStringList TipToolButton::tipText() const
{
    return {m_tipTitle, m_tipContent};
}

bool TipToolButton::tipDue() const
{
    // The cursor can have gone elsewhere without a move event reaching this button. One of the two
    // texts is enough for a tip.
    return QCursor::pos() == m_lastCursorPos && !(m_tipTitle.isEmpty() && m_tipContent.isEmpty());
}

void TipToolButton::onTimeoutShowTip()
{
    if (tipDue())
        showTipBeside(centreOf(this));
}

void TipToolButton::showTipBeside(QPoint anchor)
{
    const VMInfo *info = VMInfo::get();
    const int toolbarWidth = info ? info->toolbarSize : int(39 * gScale);
    // Half a toolbar right of the anchor plus a small gap: without VMInfo and at scale 1 that is
    // 19 + 5 = 24 pixels.
    const int x = anchor.x() + toolbarWidth / 2 + int(5 * gScale);
    PopMessageManager::instance()->sharedTip()->showTip(x, anchor.y(), m_tipTitle, m_tipContent);
}

QPoint TipToolButton::centreOf(const QWidget *widget) const
{
    return widget->mapToGlobal(QPoint((widget->width() - 1) / 2, (widget->height() - 1) / 2));
}

void TipToolButton::mouseMoveEvent(QMouseEvent *event)
{
    QToolButton::mouseMoveEvent(event);
    m_lastCursorPos = mapToGlobal(event->localPos().toPoint());
    // Starting a running timer begins its interval anew, so the wait counts from the last move.
    m_restTimer->start(kRestMs);
}

void TipToolButton::mousePressEvent(QMouseEvent *event)
{
    m_restTimer->stop();
    QToolButton::mousePressEvent(event);
}

void TipToolButton::leaveEvent(QEvent *event)
{
    m_restTimer->stop();
    QToolButton::leaveEvent(event);
}

void TipToolButton::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    fitText();
}

void TipToolButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitText();
}

void TipToolButton::fitText()
{
    // Fitting changes the font and the style, whose changes call it again.
    if (m_iconOnly || m_fitting)
        return;
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    // Measured in the style sheet's font, without a size set here before.
    if (!styleSheet().isEmpty())
        setStyleSheet(QString());
    // A word that does not fit even in two lines gets a smaller font.
    const QFont measured = font();
    m_styleFont = measured;
    // At scale 1 a button 39 pixels wide leaves 39 - 4 = 35 for the label.
    const int room = width() - 2 * labelMargin();
    const QStringList lines = tipButtonLines(measured, m_buttonText, room);
    // pixelSize() is -1 for a font sized in points; such a label is left at its size even if it is
    // too wide.
    if (measured.pixelSize() > 0 && widestLine(measured, lines) > room)
        setStyleSheet(QStringLiteral("font-size: %1px;")
                          .arg(fittingPixelSize(measured, lines, room, kSmallestTextPixels)));
    const QString shown = lines.join(QLatin1Char('\n'));
    if (text() != shown)
        setText(shown);
    // Two lines sit lower under the icon.
    const QVariant count(int(lines.size()));
    // The style is applied again only when the number of lines changes. m_fitting is still set
    // here, so a font change this causes does not start another fitting.
    if (property("lines") != count) {
        setProperty("lines", count);
        repolish(this);
    }
}
