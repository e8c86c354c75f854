#include "keymap/ChangeNameDialog.h"

#include "config/DevodGlobals.h"
#include "keymap/ConfigNameWarning.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

int scaled(int k)
{
    return int(k * gScale);
}

} // namespace

ChangeNameDialog::ChangeNameDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Lb_Create_Name"), 1)
    , m_nameEdit(new QLineEdit(m_contentWidget))
    , m_saveButton(new QPushButton(tr("Btn_Save"), m_contentWidget))
    , m_cancelButton(new QPushButton(tr("Btn_Cancel"), m_contentWidget))
{
    m_contentWidget->setFixedWidth(scaled(350));
    auto *nameLabel = new QLabel(tr("Lb_Name"), m_contentWidget);
    nameLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_saveButton->setObjectName(QStringLiteral("greenButton"));
    m_cancelButton->setObjectName(QStringLiteral("normalButton"));
    for (QPushButton *button : {m_saveButton, m_cancelButton})
        button->setFixedSize(scaled(90), scaled(30));

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaled(60), scaled(20), scaled(60), scaled(20));
    layout->setSpacing(scaled(20));
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(scaled(10));
    nameRow->addWidget(nameLabel, 1);
    nameRow->addWidget(m_nameEdit, 2);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(scaled(4));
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
    m_saveButton->setEnabled(!name.isEmpty());
    m_taken.clear();
    for (const DBItem &item : items) {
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
        if (!item.name.isEmpty() && item.name == name) {
            showConfigNameTakenWarning();
            return;
        }
    }
    accept();
}
