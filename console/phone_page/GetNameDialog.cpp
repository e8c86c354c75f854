/*
 * Builds a small dialog with a label, a line edit and two buttons on the base dialog's content
 * widget, and keeps the OK button's state tied to the text while the user types.
 */
#include "phone_page/GetNameDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "phone_page/DialogButtonRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GetNameDialog::GetNameDialog(const QString &title, const QString &labelText, QWidget *parent)
    : RodeBaseDialog(parent, title, 1)
{
    m_label = new QLabel(labelText, m_contentWidget);
    m_label->setFixedHeight(scaledPixels(28));
    m_nameEdit = new QLineEdit(m_contentWidget);
    m_nameEdit->setFixedSize(scaledPixels(250), scaledPixels(28));
    m_okButton = DialogButtonRow::makeButton(tr("Btn_OK"), QStringLiteral("greenButton"), m_contentWidget);
    m_cancelButton = DialogButtonRow::makeButton(tr("Btn_Cancel"), QStringLiteral("normalButton"), m_contentWidget);

    QVBoxLayout *layout = DialogButtonRow::makeBody(m_contentWidget);
    layout->addWidget(m_label);
    layout->addWidget(m_nameEdit);
    DialogButtonRow::addButtons(layout, m_okButton, m_cancelButton);

    // The shared helper wires the edit and the buttons to the dialog; the connection after it adds
    // the check for empty text.
    DialogButtonRow::connectButtons(this, m_nameEdit, m_okButton, m_cancelButton);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &GetNameDialog::onTextChanged);
}

void GetNameDialog::setName(const QString &name)
{
    // Setting a different text emits textChanged, so onTextChanged() also updates the OK button
    // for a prefilled name.
    m_nameEdit->setText(name);
    m_nameEdit->setFocus(Qt::OtherFocusReason);
    m_nameEdit->selectAll();
}

QString GetNameDialog::name() const
{
    return m_nameEdit->text();
}

void GetNameDialog::onTextChanged(const QString &text)
{
    m_okButton->setEnabled(!text.isEmpty());
}
