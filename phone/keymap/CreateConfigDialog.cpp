/*
 * Form with a name field and a combo box of sources, filled by setData and read through configName
 * and copyFromName after acceptance. The combo box is also the only record of taken names: each
 * entry carries its configuration's name as user data, and isTaken searches that data. Choosing a
 * source puts a free name from proposedName into the field, and onCreate checks the field again,
 * since the user may have edited it.
 */
#include "keymap/CreateConfigDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "keymap/ConfigNameWarning.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

CreateConfigDialog::CreateConfigDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Lb_Create_Record"), 1)
    , m_nameEdit(new QLineEdit(m_contentWidget))
    , m_sourceCombo(new QComboBox(m_contentWidget))
    , m_createButton(new QPushButton(tr("Btn_New"), m_contentWidget))
    , m_cancelButton(new QPushButton(tr("Btn_Cancel"), m_contentWidget))
{
    m_contentWidget->setFixedSize(scaledPixels(350), scaledPixels(180));
    auto *nameLabel = new QLabel(tr("Lb_MapName"), m_contentWidget);
    auto *sourceLabel = new QLabel(tr("Lb_CopyFrom"), m_contentWidget);
    for (QLabel *label : {nameLabel, sourceLabel})
        label->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_sourceCombo->setView(new QListView(m_sourceCombo));
    m_createButton->setObjectName(QStringLiteral("greenButton"));
    m_cancelButton->setObjectName(QStringLiteral("normalButton"));
    for (QPushButton *button : {m_createButton, m_cancelButton})
        button->setFixedSize(scaledPixels(90), scaledPixels(30));

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(40), scaledPixels(20), scaledPixels(40), scaledPixels(20));
    layout->setSpacing(scaledPixels(20));
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(scaledPixels(10));
    nameRow->addWidget(nameLabel, 1);
    nameRow->addWidget(m_nameEdit, 3);
    auto *sourceRow = new QHBoxLayout;
    sourceRow->setContentsMargins(0, 0, 0, 0);
    sourceRow->setSpacing(scaledPixels(10));
    // Same 1:3 split as the name row, so the two fields line up while the labels fit their share.
    sourceRow->addWidget(sourceLabel, 1);
    sourceRow->addWidget(m_sourceCombo, 3);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(scaledPixels(4));
    // The only stretch is on the left, which pushes both buttons to the right edge.
    buttonRow->addStretch(10);
    buttonRow->addWidget(m_createButton);
    buttonRow->addWidget(m_cancelButton);
    layout->addLayout(nameRow);
    layout->addLayout(sourceRow);
    layout->addLayout(buttonRow);

    connect(m_nameEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_createButton->setEnabled(!text.isEmpty()); });
    // activated fires on a user's choice only, so filling the combo box in setData leaves the
    // given name alone. A choice replaces whatever was typed, even when the same entry is picked
    // again.
    connect(m_sourceCombo, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        m_nameEdit->setText(proposedName(m_sourceCombo->itemData(index, Qt::UserRole).toString()));
    });
    connect(m_createButton, &QPushButton::clicked, this, &CreateConfigDialog::onCreate);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_createButton->setEnabled(false);
}

void CreateConfigDialog::setData(const QString &name, const QList<DBItem> &items)
{
    m_nameEdit->setText(name);
    m_createButton->setEnabled(!name.isEmpty());
    m_sourceCombo->clear();
    // The first entry added to an empty combo box becomes the current one, so the blank template
    // is preselected. Its empty data is what copyFromName returns for it.
    m_sourceCombo->addItem(tr("Lb_Blank_Template"), QString());
    for (const DBItem &item : items) {
        if (item.rowKind == 0)
            m_sourceCombo->addItem(item.name, item.name);
    }
}

QString CreateConfigDialog::configName() const
{
    return m_nameEdit->text();
}

QString CreateConfigDialog::copyFromName() const
{
    return m_sourceCombo->currentData(Qt::UserRole).toString();
}

bool CreateConfigDialog::isTaken(const QString &name) const
{
    for (int i = 0; i < m_sourceCombo->count(); ++i) {
        const QString data = m_sourceCombo->itemData(i, Qt::UserRole).toString();
        // The blank template's empty data is skipped, so it never counts as a taken name. The
        // comparison is exact and case-sensitive.
        if (!data.isEmpty() && data == name)
            return true;
    }
    return false;
}

QString CreateConfigDialog::proposedName(const QString &source) const
{
    if (!source.isEmpty()) {
        // A copy is numbered from the start: for source "A" the stem is "A - " plus the translated
        // word, then 1, or 2 if that is taken. The loop ends because the combo box holds a finite
        // number of names.
        const QString stem = source + QStringLiteral(" - ") + tr("Tips_Duplicate");
        for (int i = 1;; ++i) {
            const QString candidate = stem + QString::number(i);
            if (!isTaken(candidate))
                return candidate;
        }
    }
    // Without a source the plain base name is tried first, and only when it is taken come base_1,
    // base_2 and so on.
    const QString base = tr("Btn_Mapping");
    if (!isTaken(base))
        return base;
    for (int i = 1;; ++i) {
        const QString candidate = base + QLatin1Char('_') + QString::number(i);
        if (!isTaken(candidate))
            return candidate;
    }
}

void CreateConfigDialog::onCreate()
{
    // Returning without accept keeps the dialog open, so the name can be corrected.
    if (isTaken(m_nameEdit->text())) {
        showConfigNameTakenWarning();
        return;
    }
    accept();
}
