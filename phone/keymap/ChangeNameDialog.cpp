/*
 * Form with a single name field: the caller passes the present name and the list's rows to
 * setData, then reads configName once the dialog has been accepted. setData keeps the names that
 * would clash in m_taken, and onSave compares the field with them before it accepts. setData has
 * to come first, because with m_taken empty no name is refused. The save button is off while the
 * field is empty.
 */
#include "keymap/ChangeNameDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "keymap/ConfigNameWarning.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChangeNameDialog::ChangeNameDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Lb_Create_Name"), 1)
    , m_nameEdit(new QLineEdit(m_contentWidget))
    , m_saveButton(new QPushButton(tr("Btn_Save"), m_contentWidget))
    , m_cancelButton(new QPushButton(tr("Btn_Cancel"), m_contentWidget))
{
    m_contentWidget->setFixedWidth(scaledPixels(350));
    auto *nameLabel = new QLabel(tr("Lb_Name"), m_contentWidget);
    nameLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_saveButton->setObjectName(QStringLiteral("greenButton"));
    m_cancelButton->setObjectName(QStringLiteral("normalButton"));
    for (QPushButton *button : {m_saveButton, m_cancelButton})
        button->setFixedSize(scaledPixels(90), scaledPixels(30));

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(60), scaledPixels(20), scaledPixels(60), scaledPixels(20));
    layout->setSpacing(scaledPixels(20));
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(scaledPixels(10));
    nameRow->addWidget(nameLabel, 1);
    nameRow->addWidget(m_nameEdit, 2);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(scaledPixels(4));
    // Equal stretches on both sides keep the two buttons in the middle of the row.
    buttonRow->addStretch(0);
    buttonRow->addWidget(m_saveButton);
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addStretch(0);
    layout->addLayout(nameRow);
    layout->addLayout(buttonRow);

    connect(m_nameEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_saveButton->setEnabled(!text.isEmpty()); });
    connect(m_saveButton, &QPushButton::clicked, this, &ChangeNameDialog::onSave);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_saveButton->setEnabled(false);
}

void ChangeNameDialog::setData(const QString &name, const QList<DBItem> &items)
{
    m_nameEdit->setText(name);
    // textChanged stays silent when the new text equals the old, so the button state is set here
    // as well.
    m_saveButton->setEnabled(!name.isEmpty());
    m_taken.clear();
    for (const DBItem &item : items) {
        // Only rows of kind 0 count as names. The current name is left out, so saving it unchanged
        // is accepted.
        if (item.rowKind == 0 && item.name != name)
            m_taken.append(item);
    }
}

QString ChangeNameDialog::configName() const
{
    return m_nameEdit->text();
}

void ChangeNameDialog::onSave()
{
    const QString name = m_nameEdit->text();
    for (const DBItem &item : qAsConst(m_taken)) {
        // The match is exact and case-sensitive: with "Race" taken, "race" passes. On a match the
        // dialog stays open with the text as typed.
        if (!item.name.isEmpty() && item.name == name) {
            showConfigNameTakenWarning();
            return;
        }
    }
    accept();
}
