#pragma once

#include "TestWaits.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Stands in for the desktop's drag loop, which the offscreen platform lacks
// (there a drag ends at once, refused). While a drag runs it follows the
// program's own mouse events, those QTest sends, and turns them into drag
// enter, move, leave and drop events for the widget under the pointer that
// takes drops, the way the desktop's loop does; the mouse events themselves
// go nowhere else meanwhile. Use it as a widget's drag runner:
//     DesktopDragLoop loop;
//     list->setDragRunner([&loop](QDrag *drag) { return loop.run(drag); });
// and queue the moves and the release before the move that starts the drag.
// A drag that nobody releases ends refused after a reply's deadline.
class DesktopDragLoop : public QObject
{
public:
    void whileDragging(std::function<void()> steps) { m_steps = std::move(steps); }

    // actions: what the drag offers, as its exec() would have been told.
    Qt::DropAction run(QDrag *drag, Qt::DropActions actions = Qt::MoveAction)
    {
        m_drag = drag;
        m_actions = actions;
        m_target = nullptr;
        m_accepted = false;
        m_result = Qt::IgnoreAction;
        ++m_runs;
        QEventLoop loop;
        m_loop = &loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(TestWaits::reply);
        qApp->installEventFilter(this);
        if (m_steps)
            QTimer::singleShot(0, this, m_steps);
        loop.exec();
        qApp->removeEventFilter(this);
        m_loop = nullptr;
        m_drag = nullptr;
        return m_result;
    }

    // Drags run so far.
    int runs() const { return m_runs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress)
            return false;
        // Every mouse event passes its window first and its widget next: one
        // step each.
        if (!m_loop || !qobject_cast<QWidget *>(watched))
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseMove)
            moveTo(mouse->globalPos());
        else if (type == QEvent::MouseButtonRelease)
            dropAt(mouse->globalPos());
        return true;
    }

private:
    static QWidget *dropTargetAt(QPoint global)
    {
        QWidget *widget = QApplication::widgetAt(global);
        while (widget && !widget->acceptDrops() && !widget->isWindow())
            widget = widget->parentWidget();
        return widget && widget->acceptDrops() ? widget : nullptr;
    }

    void leaveTarget()
    {
        if (m_target && m_accepted) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(m_target, &leave);
        }
        m_target = nullptr;
        m_accepted = false;
    }

    void moveTo(QPoint global)
    {
        QWidget *target = dropTargetAt(global);
        if (target != m_target) {
            leaveTarget();
            m_target = target;
            if (!target)
                return;
            QDragEnterEvent enter(target->mapFromGlobal(global), m_actions, m_drag->mimeData(),
                                  Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            m_accepted = enter.isAccepted();
        }
        if (!m_target || !m_accepted)
            return;
        QDragMoveEvent move(m_target->mapFromGlobal(global), m_actions, m_drag->mimeData(),
                            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_target, &move);
    }

    void dropAt(QPoint global)
    {
        moveTo(global);
        if (m_target && m_accepted) {
            QDropEvent drop(m_target->mapFromGlobal(global), m_actions, m_drag->mimeData(),
                            Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(m_target, &drop);
            m_result = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;

        }
        m_target = nullptr;
        m_accepted = false;
        m_loop->quit();
    }

    QDrag *m_drag = nullptr;
    Qt::DropActions m_actions = Qt::MoveAction;
    QPointer<QWidget> m_target;
    bool m_accepted = false;
    Qt::DropAction m_result = Qt::IgnoreAction;
    QEventLoop *m_loop = nullptr;
    int m_runs = 0;
    std::function<void()> m_steps;
};
