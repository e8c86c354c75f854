#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTouchEvent>

class DesktopKeyboard;
class DevInput;
class QWidget;

// Lets go of everything the phone window holds on the phone (the pressed
// button's finger, mapped keys' fingers, swipes, repeats, touch-screen
// fingers and keys pressed on the phone) as soon as the desktop's pointer or
// keyboard goes to another window: another program's, or one of the
// program's own dialogs, menus and panels. Such a window takes the release of
// whatever was down, so the phone would otherwise keep it. A tooltip takes
// neither and lifts nothing, nor do the window's own boxes over the picture,
// which hand their input on to it. The window owns it; GUI thread only.
class HeldInputRelease : public QObject
{
    Q_OBJECT
public:
    HeldInputRelease(QWidget *window, DesktopKeyboard *keyboard);
    ~HeldInputRelease() override;

    // The window's touch-point store, once the window made it.
    void setDevInput(DevInput *input);
    void liftHeldInput();
    // A box of the window's own over the picture (the tip banner, the
    // position box): a window of its own that takes no keyboard and hands
    // its pointer input on to the window, so a press on it is one on the window.
    void addWindowPart(QWidget *box);
    // A point of a touch-screen finger lifted while it was down: the window
    // leaves the rest of that touch alone, as it does a lifted button's moves.
    bool isLiftedTouch(const QTouchEvent::TouchPoint &point);

signals:
    // Everything was let go: the window forgets the press it was following,
    // so that the button's late release is no half of the next click.
    void lifted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A window other than the phone window that can take pointer or keyboard.
    bool isOtherWindow(const QObject *object) const;

    QWidget *m_window;
    DesktopKeyboard *m_keyboard;
    QPointer<DevInput> m_input;
    QSet<int> m_liftedTouches;
    QList<QPointer<QWidget>> m_windowParts;
};
