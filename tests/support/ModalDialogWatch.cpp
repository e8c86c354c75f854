#include "ModalDialogWatch.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

std::shared_ptr<bool> whenModal(std::function<void(QWidget *)> inspect)
{
    auto seen = std::make_shared<bool>(false);
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, seen, inspect] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        *seen = true;
        inspect(dialog);
        dialog->reject();
    });
    poll->start();
    return seen;
}
