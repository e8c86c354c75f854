/*
 * Builds the shared parts of small input dialogs: sized buttons, a body column and a right-aligned
 * button row. The callers create the buttons, place them with addButtons() and give them their
 * effect with connectButtons().
 */
#include "phone_page/DialogButtonRow.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace DialogButtonRow {
QPushButton *makeButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setFixedSize(scaledPixels(96), scaledPixels(30));
    return button;
}

QVBoxLayout *makeBody(QWidget *content)
{
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(scaledPixels(30), scaledPixels(15), scaledPixels(30), scaledPixels(15));
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout *makeRow(QPushButton *ok, QPushButton *cancel)
{
    // The row has no parent yet; it belongs to the body once addLayout() takes it.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(scaledPixels(4));
    // This spacer takes up the spare width and so pushes both buttons to the right.
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

void addButtons(QVBoxLayout *body, QPushButton *ok, QPushButton *cancel)
{
    body->addSpacing(scaledPixels(30));
    body->addLayout(makeRow(ok, cancel));
}

void connectButtons(QDialog *dialog, QLineEdit *edit, QPushButton *ok, QPushButton *cancel)
{
    // The dialog is the receiver in these connections, so they end with it. The lambda below keeps
    // ok as a plain pointer, so the button must live as long as edit can send signals.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Return must not get past a disabled OK.
    QObject::connect(edit, &QLineEdit::returnPressed, dialog, [dialog, ok] {
        if (ok->isEnabled())
            dialog->accept();
    });
}
} // namespace DialogButtonRow
