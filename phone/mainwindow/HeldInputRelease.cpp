#include "mainwindow/HeldInputRelease.h"

#include "input/DevInput.h"
#include "input/KeyStateProvider.h"
#include "mainwindow/DesktopKeyboard.h"
#include "platform/KeyboardState.h"

#include <QApplication>
#include <QWidget>

HeldInputRelease::HeldInputRelease(QWidget *window, DesktopKeyboard *keyboard)
    : m_window(window)
    , m_keyboard(keyboard)
{
    // Menus opening and presses on other windows pass only the
    // application's filter.
    qApp->installEventFilter(this);
}

HeldInputRelease::~HeldInputRelease()
{
    qApp->removeEventFilter(this);
}

void HeldInputRelease::setDevInput(DevInput *input)
{
    m_input = input;
}

void HeldInputRelease::liftHeldInput()
{
    // First: repeats, macros and the rocker ask whether their key is still
    // down, and a release that went to the other window never says so.
    WindowKeyState::instance()->clear();
    if (m_input) {
        for (int touchId : m_input->removeDesktopTouchPoints())
            m_liftedTouches.insert(touchId);
        m_input->releaseAll(true);
    }
    m_keyboard->liftKeys();
    KeyboardState::instance()->forgetHeldKeys();
    emit lifted();
}

bool HeldInputRelease::isLiftedTouch(const QTouchEvent::TouchPoint &point)
{
    // A touch's end may never come (a modal window took it): a new touch
    // under the same id is no lifted one.
    if (point.state() == Qt::TouchPointPressed) {
        m_liftedTouches.remove(point.id());
        return false;
    }
    if (!m_liftedTouches.contains(point.id()))
        return false;
    if (point.state() == Qt::TouchPointReleased)
        m_liftedTouches.remove(point.id());
    return true;
}

void HeldInputRelease::addWindowPart(QWidget *box)
{
    if (box && !m_windowParts.contains(box))
        m_windowParts.append(box);
}

bool HeldInputRelease::isOtherWindow(const QObject *object) const
{
    if (!object->isWidgetType())
        return false;
    QWidget *window = static_cast<const QWidget *>(object)->window();
    return window != m_window && window->windowType() != Qt::ToolTip && !m_windowParts.contains(window);
}

bool HeldInputRelease::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        // Another window has the keyboard now, the program's own or not.
        if (watched == m_window) {
            if (!QApplication::activeWindow())
                m_keyboard->programDeactivated();
            liftHeldInput();
        }
        break;
    case QEvent::WindowBlocked:
        // A modal window came up: the window sees neither the button's
        // release nor the keys' any more, whether or not the desktop has
        // made the modal one active yet.
        if (watched == m_window)
            liftHeldInput();
        break;
    case QEvent::Show:
        // A menu or other popup grabs pointer and keyboard, without the
        // window losing its active state.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->windowType() == Qt::Popup)
            liftHeldInput();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A panel shown without taking the keyboard still takes the pointer
        // once it is pressed on.
        if (event->spontaneous() && isOtherWindow(watched))
            liftHeldInput();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
