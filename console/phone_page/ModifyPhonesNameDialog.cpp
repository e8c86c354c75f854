#include "phone_page/ModifyPhonesNameDialog.h"

#include "config/DevodGlobals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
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

ModifyPhonesNameDialog::ModifyPhonesNameDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_BatchModifyName"), 1)
{
    auto *prefixLabel = new QLabel(tr("Lb_InputPerfix"), m_contentWidget);
    prefixLabel->setFixedHeight(scaled(28));
    auto *startLabel = new QLabel(tr("Lb_StartNum"), m_contentWidget);
    m_prefixEdit = new QLineEdit(m_contentWidget);
    m_prefixEdit->setFixedSize(scaled(150), scaled(28));
    m_startEdit = new QLineEdit(QStringLiteral("1"), m_contentWidget);
    m_startEdit->setValidator(new QIntValidator(0, 100000, m_startEdit));
    m_startEdit->setFixedSize(scaled(96), scaled(28));
    m_cancelButton = new QPushButton(tr("Btn_Cancel"), m_contentWidget);
    m_cancelButton->setObjectName(QStringLiteral("normalButton"));
    m_cancelButton->setFixedSize(scaled(96), scaled(30));
    m_okButton = new QPushButton(tr("Btn_OK"), m_contentWidget);
    m_okButton->setObjectName(QStringLiteral("greenButton"));
    m_okButton->setFixedSize(scaled(96), scaled(30));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(scaled(4));
    grid->setVerticalSpacing(0);
    grid->addWidget(prefixLabel, 0, 0, Qt::AlignLeft);
    grid->addWidget(startLabel, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_prefixEdit, 1, 0);
    grid->addWidget(m_startEdit, 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(scaled(4));
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaled(30), scaled(15), scaled(30), scaled(15));
    layout->setSpacing(0);
    layout->addLayout(grid);
    layout->addSpacing(scaled(30));
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_prefixEdit, &QLineEdit::textChanged, this, &ModifyPhonesNameDialog::onTextChanged);
    // Return must not get past a disabled OK.
    connect(m_prefixEdit, &QLineEdit::returnPressed, this, [this] {
        if (m_okButton->isEnabled())
            accept();
    });
}

QString ModifyPhonesNameDialog::prefix() const
{
    return m_prefixEdit->text();
}

int ModifyPhonesNameDialog::startNumber() const
{
    bool ok = false;
    const int number = m_startEdit->text().toInt(&ok, 10);
    return ok ? number : 1;
}

void ModifyPhonesNameDialog::onTextChanged(const QString &text)
{
    if (allowEmptyPrefix)
        return;
    m_okButton->setEnabled(!text.isEmpty());
}
