#include "phone_page/GetNameDialog.h"

#include "config/DevodGlobals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
int scaled(double value)
{
    return int(value * gScale);
}
} // namespace

GetNameDialog::GetNameDialog(const QString &title, const QString &labelText, QWidget *parent)
    : RodeBaseDialog(parent, title, 1)
{
    m_label = new QLabel(labelText, m_contentWidget);
    m_label->setFixedHeight(scaled(28));
    m_nameEdit = new QLineEdit(m_contentWidget);
    m_nameEdit->setFixedSize(scaled(250), scaled(28));
    m_okButton = new QPushButton(tr("Btn_OK"), m_contentWidget);
    m_okButton->setObjectName(QStringLiteral("greenButton"));
    m_okButton->setFixedSize(scaled(96), scaled(30));
    m_cancelButton = new QPushButton(tr("Btn_Cancel"), m_contentWidget);
    m_cancelButton->setObjectName(QStringLiteral("normalButton"));
    m_cancelButton->setFixedSize(scaled(96), scaled(30));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(scaled(4));
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaled(30), scaled(15), scaled(30), scaled(15));
    layout->setSpacing(0);
    layout->addWidget(m_label);
    layout->addWidget(m_nameEdit);
    layout->addSpacing(scaled(30));
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &GetNameDialog::onTextChanged);
    // Return must not get past a disabled OK with an empty name.
    connect(m_nameEdit, &QLineEdit::returnPressed, this, [this] {
        if (m_okButton->isEnabled())
            accept();
    });
}

void GetNameDialog::setName(const QString &name)
{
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
