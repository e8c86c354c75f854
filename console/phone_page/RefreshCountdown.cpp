/*
 * Runs the refresh button through a short countdown, during which begin refuses a new start. After
 * begin, step must be called once and then again at each timeout of the single-shot timer.
 */
#include "phone_page/RefreshCountdown.h"

#include "util/DisplayScale.h"
#include "widgets/ButtonHoverWatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QStyle>

RefreshCountdown::RefreshCountdown(QPushButton *refreshButton)
    : QObject(refreshButton)
    , m_refreshButton(refreshButton)
{
    m_refreshFrames
        = QStringList { QStringLiteral(":/oper_refresh.png"), QStringLiteral(":/oper_count1.png"),
                        QStringLiteral(":/oper_count2.png"), QStringLiteral(":/oper_count3.png") };
    m_refreshCountdownTimer.setInterval(1000);
    m_refreshCountdownTimer.setSingleShot(true);
}

// A counter of 0 or more means a countdown is still running.
bool RefreshCountdown::begin()
{
    if (m_refreshCounter >= 0)
        return false;
    m_refreshCounter = 3;
    return true;
}

// The counter picks the picture: 3, 2 and 1 show the count, 0 the normal icon. That fourth step
// lowers it to -1, which ends the countdown without starting the timer.
void RefreshCountdown::step()
{
    const QString frame = adjusteResourcePath(m_refreshFrames.value(qBound(0, m_refreshCounter, 3)));
    ButtonHoverWatcher::get()->registerIcon(m_refreshButton, frame, frame, frame, frame);
    --m_refreshCounter;
    if (m_refreshCounter < 0) {
        m_refreshButton->setProperty("refreshing", false);
        m_refreshButton->setText(QCoreApplication::translate("DuvurAvoriveWidget", "Btn_RefreshList"));
    } else {
        m_refreshCountdownTimer.start();
        m_refreshButton->setProperty("refreshing", true);
        m_refreshButton->setText(QCoreApplication::translate("DuvurAvoriveWidget", "Btn_RefreshingPrev"));
    }
    // Polishing again makes style rules that depend on the "refreshing" property take effect.
    QApplication::style()->unpolish(m_refreshButton);
    QApplication::style()->polish(m_refreshButton);
}
