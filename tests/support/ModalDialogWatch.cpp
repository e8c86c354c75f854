#include "ModalDialogWatch.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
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

std::shared_ptr<bool> whenMenuOpens(std::function<QAction *(QMenu *)> inspect)
{
    auto seen = std::make_shared<bool>(false);
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, seen, inspect] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        *seen = true;
        QAction *chosen = inspect(menu);
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    poll->start();
    return seen;
}
