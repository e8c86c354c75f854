/*
 * Keeps four picture paths for each registered push button and swaps the button's icon from one
 * shared event filter. registerIcon installs the filter and shows the first picture; after that
 * eventFilter picks a path by enabled state, press, checked state and hover, in that order, and
 * updateImage loads it. The filter returns false throughout, so the buttons still get their
 * events.
 */
#include "widgets/ButtonHoverWatcher.h"

#include <QApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

ButtonHoverWatcher *ButtonHoverWatcher::m_instance = nullptr;

namespace {
enum Picture { Normal = 0, Hover, Pressed, Disabled };

void showPicture(QPushButton *button, const QString &path)
{
    const QPixmap picture(path);
    button->setIconSize(picture.size());
    button->setIcon(QIcon(picture));
}
} // namespace

ButtonHoverWatcher::ButtonHoverWatcher(QObject *parent)
    : QObject(parent)
{
}

ButtonHoverWatcher *ButtonHoverWatcher::get()
{
    if (!m_instance)
        m_instance = new ButtonHoverWatcher(nullptr);
    return m_instance;
}

void ButtonHoverWatcher::registerIcon(QPushButton *button, QString normal, QString hover, QString pressed,
                                      QString disabled)
{
    button->installEventFilter(this);
    showPicture(button, button->isEnabled() ? normal : disabled);
    const bool known = m_buttonImages.contains(button);
    m_buttonImages.insert(button, {normal, hover, pressed, disabled});
    if (!known) {
        // A new button may later take a destroyed one's address; it must not
        // inherit the old entry and so miss its own toggled handler.
        connect(button, &QObject::destroyed, this, [this, button] { m_buttonImages.remove(button); });
        connect(button, &QPushButton::toggled, button, [button, normal](bool checked) {
            if (!checked)
                showPicture(button, normal);
        });
    }
}

void ButtonHoverWatcher::updateImage(QPushButton *button, QString path)
{
    // The path last set here is kept in a property of the button, so a run of hover moves does not
    // load the same picture again and again.
    if (button->property("iconname").toString() == path)
        return;
    showPicture(button, path);
    button->setProperty("iconname", path);
}

bool ButtonHoverWatcher::eventFilter(QObject *object, QEvent *event)
{
    auto *button = qobject_cast<QPushButton *>(object);
    if (!button || !m_buttonImages.contains(button))
        return false;
    const QStringList images = m_buttonImages.value(button);

    if (event->type() == QEvent::EnabledChange) {
        if (!button->isEnabled()) {
            updateImage(button, images.at(Disabled));
            return false;
        }
        // No return here: a button enabled while checked goes on to the checked test below and
        // ends with the pressed picture.
        updateImage(button, images.at(Normal));
    }
    if (!button->isEnabled())
        return false;
    if (event->type() == QEvent::MouseButtonPress
        && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
        updateImage(button, images.at(Pressed));
        return false;
    }
    // A checked button looks pressed wherever the mouse is, so the hover and leave cases are not
    // reached for it.
    if (button->isChecked()) {
        updateImage(button, images.at(Pressed));
        return false;
    }
    switch (event->type()) {
    case QEvent::HoverMove: {
        const auto *hover = static_cast<QHoverEvent *>(event);
        const bool held = QApplication::mouseButtons() & Qt::LeftButton;
        // With the left button held, the picture is pressed inside the button's rectangle and
        // hover once the pointer is dragged out of it.
        updateImage(button, held && button->rect().contains(hover->pos()) ? images.at(Pressed) : images.at(Hover));
        break;
    }
    case QEvent::Leave:
    case QEvent::HoverLeave:
        updateImage(button, images.at(Normal));
        break;
    default:
        break;
    }
    return false;
}
