/*
 * Builds a checklist of expired phones and reports the uuids of the checked ones. The constructor
 * copies the phones, builds and connects the widgets, and fills the list last, because filling
 * ends in updateSelectAllState(), which needs the list, the select-all box and the OK button. A
 * click on a row or on select-all changes the row boxes first and then derives the other two
 * controls from them, so the row boxes alone hold the selection.
 */
#include "batch_dialogs/BatchDestoryDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "phone_model/ItemInfo.h"
#include "phone_page/DialogButtonRow.h"
#include "phone_page/customHeaderView.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

BatchDestoryDialog::BatchDestoryDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_DestoryApp"), 1)
{
    // Taken once, before the widgets; fillPhoneList() reads these copies, so a phone that expires
    // while the dialog is open gets no row.
    m_phones = PhoneCheckList::copyPhones([](const ItemInfo &phone) { return phone.isExpired(); });

    setFixedWidth(scaledPixels(400));
    m_descriptionLabel = new QLabel(tr("Lb_SelectDestoryDescription"), m_contentWidget);
    m_descriptionLabel->setWordWrap(true);
    m_titleLabel = new QLabel(tr("Lb_SelectDestory"), m_contentWidget);
    m_titleLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    m_titleLabel->setFixedHeight(scaledPixels(28));
    m_selectAll = PhoneCheckList::makeSelectAll(tr("Btn_SelectAll"), Qt::LeftToRight, m_contentWidget);
    m_header = PhoneCheckList::makeHeader(tr("Lb_Name"), m_contentWidget);
    m_list = PhoneCheckList::makeList(m_contentWidget);
    m_okButton = DialogButtonRow::makeButton(tr("Btn_OK"), QStringLiteral("greenButton"), m_contentWidget);
    m_okButton->setEnabled(false);
    m_cancelButton = DialogButtonRow::makeButton(tr("Btn_Cancel"), QStringLiteral("normalButton"), m_contentWidget);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(40), scaledPixels(20), scaledPixels(40), scaledPixels(20));
    layout->setSpacing(0);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_header);
    layout->addWidget(m_list);
    layout->addSpacing(scaledPixels(10));
    layout->addWidget(m_selectAll.box);
    layout->addWidget(m_descriptionLabel);
    layout->addSpacing(scaledPixels(10));
    layout->addLayout(DialogButtonRow::makeRow(m_okButton, m_cancelButton));

    // Clicks come from the cover button, and no slot here is connected to the box, so
    // updateSelectAllState() can set the box without starting another toggle.
    connect(m_selectAll.cover, &QPushButton::clicked, this, &BatchDestoryDialog::onchkClickSelectAll);
    connect(m_list, &QListWidget::itemClicked, this, &BatchDestoryDialog::onItemClicked);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    fillPhoneList();
}

BatchDestoryDialog::~BatchDestoryDialog() = default;

QStringList BatchDestoryDialog::selectedUuids() const
{
    return PhoneCheckList::checkedUuids(m_list);
}

void BatchDestoryDialog::fillPhoneList()
{
    m_list->clear();
    for (const auto &phone : m_phones)
        PhoneCheckList::appendRow(m_list, *phone, new QCheckBox);
    updateSelectAllState();
}

void BatchDestoryDialog::onItemClicked(QListWidgetItem *item)
{
    PhoneCheckList::flipRow(item);
    updateSelectAllState();
}

void BatchDestoryDialog::onchkClickSelectAll()
{
    PhoneCheckList::toggleAll(PhoneCheckList::rowBoxes(m_list));
    updateSelectAllState();
}

void BatchDestoryDialog::updateSelectAllState()
{
    const Qt::CheckState state = PhoneCheckList::selectAllState(PhoneCheckList::rowBoxes(m_list));
    m_selectAll.box->setCheckState(state);
    // Only Unchecked turns OK off, so a partly checked list can be accepted as well as a full one.
    m_okButton->setEnabled(state != Qt::Unchecked);
}
