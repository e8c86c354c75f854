/*
 * Lets a test react to dialogs and menus that block its own code: timers poll every 10 ms and also
 * fire inside the nested event loop a modal widget runs.
 */
#include "ModalDialogWatch.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

namespace {
// Polls find until it yields a visible widget, then hands that to act, once.
void onceShown(std::function<QWidget *()> find, std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    // The timer has no parent and frees itself; deleteLater() keeps it, and the captures in use,
    // alive until this call is over.
    QObject::connect(poll, &QTimer::timeout, [poll, find, act] {
        QWidget *widget = find();
        if (!widget || !widget->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(widget);
    });
    poll->start();
}
} // namespace

std::shared_ptr<bool> onModalDialog(std::function<bool(QDialog *)> handle)
{
    auto handled = std::make_shared<bool>(false);
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, handled, handle] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped first: the handler may open a dialog of its own and wait for it.
        poll->stop();
        // A refused dialog is offered again every 10 ms while it stays the active one, so handle
        // must bear repeated calls.
        if (!handle(dialog)) {
            poll->start();
            return;
        }
        poll->deleteLater();
        *handled = true;
    });
    poll->start();
    return handled;
}

std::shared_ptr<bool> whenModal(std::function<void(QWidget *)> inspect)
{
    auto seen = std::make_shared<bool>(false);
    onModalDialog([seen, inspect](QDialog *dialog) {
        *seen = true;
        // The dialog must outlive inspect, since reject() follows.
        inspect(dialog);
        dialog->reject();
        return true;
    });
    return seen;
}

std::shared_ptr<bool> whenMenuOpens(std::function<QAction *(QMenu *)> inspect)
{
    auto seen = std::make_shared<bool>(false);
    onceShown([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); },
              [seen, inspect](QWidget *widget) {
                  *seen = true;
                  QAction *chosen = inspect(static_cast<QMenu *>(widget));
                  // Closed before the trigger, since the action may open a modal dialog and not
                  // return until that ends, with the menu still up meanwhile.
                  widget->close();
                  if (chosen)
                      chosen->trigger();
              });
    return seen;
}
