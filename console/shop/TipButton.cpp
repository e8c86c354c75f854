/*
 * A button that explains a feature in two ways: a tool tip when the cursor rests on it, and a
 * detail dialog when it is clicked. Each mouse move restarts a single-shot timer, whose timeout
 * shows the tip.
 */
#include "shop/TipButton.h"

#include "shell/ConsoleMainWindow.h"
#include "shop/FeatureDetailDialog.h"
#include "widgets/CustomizeToolTip.h"

#include <QCursor>
#include <QMouseEvent>
#include <QTimer>

TipButton::TipButton(const QString &title, const QString &content, QWidget *parent)
    : QPushButton(parent)
    , m_hoverTimer(new QTimer(this))
    , m_title(title)
    , m_content(content)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Without tracking, moves arrive only while a mouse button is held, and hovering would not
    // start the timer.
    setMouseTracking(true);
    m_hoverTimer->setSingleShot(true);
    connect(m_hoverTimer, &QTimer::timeout, this, &TipButton::onTimeoutShowTip);
    connect(this, &QPushButton::clicked, this, &TipButton::onClicked);
}

void TipButton::mouseMoveEvent(QMouseEvent *event)
{
    QPushButton::mouseMoveEvent(event);
    // Kept for the timeout, which shows nothing if the cursor has since gone elsewhere.
    m_lastCursorPos = event->globalPos();
    m_hoverTimer->start(kHoverDelayMs);
}

void TipButton::onTimeoutShowTip()
{
    // Still moving, the sheet is already explaining, or nothing to say.
    if (QCursor::pos() != m_lastCursorPos || (m_detailDialog && m_detailDialog->isVisible()) || m_tipText.isEmpty())
        return;
    const QPoint centre = mapToGlobal(QPoint((width() - 1) / 2, (height() - 1) / 2));
    // Lands on the bottom edge: for a height of 40, 19 + 20 gives row 39.
    CustomizeToolTip::getInstance()->showTip(centre.x(), centre.y() + height() / 2, m_tipText, 99999,
                                             Qt::AlignCenter);
}

void TipButton::onClicked()
{
    if (m_title.isEmpty() && m_content.isEmpty())
        return;
    QWidget *mainWindow = gMainWindow ? gMainWindow->widget() : window();
    // Built on the first click and shown again on later ones.
    if (!m_detailDialog)
        m_detailDialog = new FeatureDetailDialog(m_title, m_content, mainWindow);
    m_detailDialog->show();
    m_detailDialog->center(mainWindow);
}
