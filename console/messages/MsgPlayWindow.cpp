#include "messages/MsgPlayWindow.h"

#include "messages/BarrageView.h"
#include "messages/MsgBoxData.h"
#include "util/DisplayScale.h"

#include <QHBoxLayout>
#include <QPushButton>

MsgPlayWindow::MsgPlayWindow(QWidget *parent)
    : QFrame(parent)
    , BossKeyProcessor(this)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setFixedHeight(scaledPixels(28));
    m_barrage = new BarrageView(this);
    m_barrage->setFixedHeight(height());
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("RodeMsgPlayCloseBtn"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setFixedSize(scaledPixels(18), scaledPixels(18));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(scaledPixels(10), 0, scaledPixels(10), 0);
    layout->addWidget(m_barrage, 1);
    layout->addWidget(m_closeButton, 0, Qt::AlignVCenter);

    m_displayTimer.setSingleShot(true);
    m_pickTimer.setSingleShot(true);
    m_startTimer.setSingleShot(true);
    connect(&m_displayTimer, &QTimer::timeout, this, &MsgPlayWindow::doClose);
    connect(&m_pickTimer, &QTimer::timeout, this, &MsgPlayWindow::prepPlay);
    connect(&m_startTimer, &QTimer::timeout, this, &MsgPlayWindow::startPlay);
    connect(m_barrage, &BarrageView::stopMsgPlay, this, &MsgPlayWindow::doClose);
    connect(m_closeButton, &QPushButton::clicked, this, &MsgPlayWindow::doClose);
}

MsgPlayWindow::~MsgPlayWindow() = default;

void MsgPlayWindow::setIntervals(int retryMs, int startMs, int nextMs, int tickMs)
{
    m_retryMs = retryMs;
    m_startMs = startMs;
    m_nextMs = nextMs;
    m_tickMs = tickMs;
}

bool MsgPlayWindow::isPlaying() const
{
    return m_scrollTimer && m_scrollTimer->isActive();
}

void MsgPlayWindow::play()
{
    prepPlay();
}

void MsgPlayWindow::schedulePick(int msecs)
{
    // Restarting replaces the pick that was waiting.
    m_pickTimer.start(msecs);
}

void MsgPlayWindow::prepPlay()
{
    m_pickTimer.stop();
    // A notice is on screen (the host shows this window while one plays).
    if (m_shown || m_startTimer.isActive()) {
        schedulePick(m_retryMs);
        return;
    }
    MsgInfo info;
    if (!MsgBoxData::getInstance()->getNextNotice(info))
        return;
    m_currentMsg = info;
    m_barrage->setMessage(info);
    m_startTimer.start(m_startMs);
}

void MsgPlayWindow::startPlay()
{
    // A negative time would never end: it scrolls like 0.
    if (m_currentMsg.displaytime < 0)
        m_currentMsg.displaytime = 0;
    if (m_currentMsg.displaytime > 0 && !m_barrage->placeStatic())
        m_currentMsg.displaytime = 0;
    const int dt = m_currentMsg.displaytime;
    if (dt == 0 && !m_barrage->isHovered())
        m_barrage->step();
    m_shown = true;
    emit showMsg(true);
    if (dt != 0) {
        m_displayTimer.start(dt);
    } else if (!m_scrollTimer) {
        m_scrollClock.start();
        m_scrollSteps = 0;
        m_scrollTimer = new QTimer(this);
        connect(m_scrollTimer, &QTimer::timeout, this, &MsgPlayWindow::onScrollTick);
        m_scrollTimer->start(m_tickMs);
    }
}

void MsgPlayWindow::onScrollTick()
{
    if (m_barrage->isHovered()) {
        // A pause is not made up for once the mouse leaves.
        m_scrollClock.start();
        m_scrollSteps = 0;
        return;
    }
    // The steps the clock says are due, at least one a tick: a busy event
    // loop lets ticks through late, and a notice moved a pixel a tick stood in
    // the toolbar's place many times its length.
    const qint64 due = m_scrollClock.isValid() ? m_scrollClock.elapsed() / qMax(1, m_tickMs) : 0;
    const qint64 steps = qBound<qint64>(1, due - m_scrollSteps, m_barrage->strip()->width() + m_barrage->width());
    m_scrollSteps += steps;
    if (!m_barrage->step(int(steps)))
        doClose();
}

void MsgPlayWindow::doClose()
{
    m_barrage->clear();
    if (m_scrollTimer) {
        m_scrollTimer->stop();
        m_scrollTimer->deleteLater();
        m_scrollTimer = nullptr;
    }
    m_displayTimer.stop();
    m_shown = false;
    emit showMsg(false);
    schedulePick(m_nextMs);
}
