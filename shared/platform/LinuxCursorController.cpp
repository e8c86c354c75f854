#include "platform/LinuxCursorController.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QTimer>

namespace {
constexpr int kPollMs = 15;
}

LinuxCursorController::LinuxCursorController() = default;

LinuxCursorController::~LinuxCursorController() = default;

void LinuxCursorController::confine(const QRect &area)
{
    m_area = area.normalized();
    if (!m_active && QCoreApplication::instance()) {
        m_active = true;
        QCoreApplication::instance()->installEventFilter(this);
        if (!m_poll) {
            m_poll = new QTimer(this);
            m_poll->setInterval(kPollMs);
            QObject::connect(m_poll, &QTimer::timeout, this, [this] { clamp(); });
        }
        m_poll->start();
    }
    clamp();
}

void LinuxCursorController::release()
{
    if (!m_active)
        return;
    m_active = false;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (m_poll)
        m_poll->stop();
}

bool LinuxCursorController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        clamp();
    return QObject::eventFilter(watched, event);
}

void LinuxCursorController::clamp()
{
    if (!m_active || m_area.isEmpty())
        return;
    const QPoint at = QCursor::pos();
    const QPoint inside(qBound(m_area.left(), at.x(), m_area.right()), qBound(m_area.top(), at.y(), m_area.bottom()));
    if (inside != at)
        QCursor::setPos(inside);
}
