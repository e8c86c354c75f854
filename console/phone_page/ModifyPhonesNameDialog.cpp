/*
 * Lays out a prefix field and a start-number field side by side above an OK and Cancel row, and
 * hands the entries out through prefix() and startNumber(). The constructor puts the widgets in
 * m_contentWidget and leaves button creation and wiring to DialogButtonRow. Later edits of the
 * prefix run onTextChanged(), which decides whether OK can be pressed.
 */
#include "phone_page/ModifyPhonesNameDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "phone_page/DialogButtonRow.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ModifyPhonesNameDialog::ModifyPhonesNameDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_BatchModifyName"), 1)
{
    auto *prefixLabel = new QLabel(tr("Lb_InputPerfix"), m_contentWidget);
    prefixLabel->setFixedHeight(scaledPixels(28));
    auto *startLabel = new QLabel(tr("Lb_StartNum"), m_contentWidget);
    m_prefixEdit = new QLineEdit(m_contentWidget);
    m_prefixEdit->setFixedSize(scaledPixels(150), scaledPixels(28));
    m_startEdit = new QLineEdit(QStringLiteral("1"), m_contentWidget);
    // The validator limits typing to digits up to 100000, but an empty field is still possible
    // while editing, so startNumber() needs its own fallback.
    m_startEdit->setValidator(new QIntValidator(0, 100000, m_startEdit));
    m_startEdit->setFixedSize(scaledPixels(96), scaledPixels(28));
    m_cancelButton = DialogButtonRow::makeButton(tr("Btn_Cancel"), QStringLiteral("normalButton"), m_contentWidget);
    m_okButton = DialogButtonRow::makeButton(tr("Btn_OK"), QStringLiteral("greenButton"), m_contentWidget);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(scaledPixels(4));
    grid->setVerticalSpacing(0);
    grid->addWidget(prefixLabel, 0, 0, Qt::AlignLeft);
    grid->addWidget(startLabel, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_prefixEdit, 1, 0);
    grid->addWidget(m_startEdit, 1, 1);

    QVBoxLayout *layout = DialogButtonRow::makeBody(m_contentWidget);
    layout->addLayout(grid);
    DialogButtonRow::addButtons(layout, m_okButton, m_cancelButton);

    DialogButtonRow::connectButtons(this, m_prefixEdit, m_okButton, m_cancelButton);
    // textChanged also fires for setText(), so a prefix filled in by code updates OK as well.
    connect(m_prefixEdit, &QLineEdit::textChanged, this, &ModifyPhonesNameDialog::onTextChanged);
}

QString ModifyPhonesNameDialog::prefix() const
{
    return m_prefixEdit->text();
}

int ModifyPhonesNameDialog::startNumber() const
{
    bool ok = false;
    const int number = m_startEdit->text().toInt(&ok, 10);
    // An empty field fails to parse and gives 1, while "0" parses and stays 0.
    return ok ? number : 1;
}

void ModifyPhonesNameDialog::onTextChanged(const QString &text)
{
    // The flag is read at each text change, so set it before the prefix is edited; setting it
    // later does not by itself re-enable a disabled OK.
    if (allowEmptyPrefix)
        return;
    m_okButton->setEnabled(!text.isEmpty());
}
