#include "ModalDialogWatch.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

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
        inspect(dialog);
        dialog->reject();
        return true;
    });
    return seen;
}
