/*
 * Offers the same phones in two lists, one to pick a source by radio button and one to check
 * destinations, and sends a single clone request for the choice. Picking a source decides which
 * destination rows can be checked. After a confirmation the request goes to ModifyGuestService;
 * its reply is brought to the GUI thread, where it refreshes the phone list and then, through
 * sigCloneFinished, closes the dialog and shows any error. The uuids sent are kept until then, to
 * name lent phones in a refusal.
 */
#include "batch_dialogs/BatchCloneDialog.h"

#include "batch_dialogs/CloneFit.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/LentPhones.h"
#include "phone_model/PhoneManager.h"
#include "phone_page/DialogButtonRow.h"
#include "phone_page/customHeaderView.h"
#include "shop/FeatureDetailDialog.h"
#include "util/DisplayScale.h"
#include "util/OwnerThread.h"
#include "web_api/ModifyGuestService.h"
#include "web_api/WebApiReply.h"
#include "widgets/QssTheme.h"
#include "widgets/RodeMsgBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    label->setFixedHeight(scaledPixels(28));
    return label;
}
} // namespace

BatchCloneDialog::BatchCloneDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_CloneApp"), 1)
{
    // The rows are built from these copies, taken once when the dialog opens. A click on a source
    // looks the phones up afresh in PhoneManager, where one of them may be gone by then.
    m_phones = PhoneCheckList::copyPhones([](const ItemInfo &phone) { return !phone.isAbnormal(); });

    setFixedWidth(scaledPixels(800));
    m_descriptionLabel = new QLabel(tr("Lb_SelectCloneDescription"), m_contentWidget);
    m_descriptionLabel->setWordWrap(true);
    m_srcTitleLabel = titleLabel(tr("Lb_SelectCloneSrc"), m_contentWidget);
    m_destTitleLabel = titleLabel(tr("Lb_SelectCloneDest"), m_contentWidget);
    // The colour fills the lower-numbered marker and the font size the next one; a font factor of
    // 2 gives size 16.
    m_tipLabel = new QLabel(
        tr("Lb_SelectCloneTip").arg(qssColor(QStringLiteral("text_theme_color"))).arg(14 + getFontFactor()),
        m_contentWidget);
    m_selectAll = PhoneCheckList::makeSelectAll(tr("Btn_SelectAll"), Qt::RightToLeft, m_contentWidget);
    m_srcHeader = PhoneCheckList::makeHeader(tr("Lb_Name"), m_contentWidget);
    m_destHeader = PhoneCheckList::makeHeader(tr("Lb_Name"), m_contentWidget);
    m_srcList = PhoneCheckList::makeList(m_contentWidget);
    m_destList = PhoneCheckList::makeList(m_contentWidget);
    m_cloneButton =
        DialogButtonRow::makeButton(tr("Btn_CloneDevice"), QStringLiteral("greenButton"), m_contentWidget);
    m_cancelButton = DialogButtonRow::makeButton(tr("Btn_Cancel"), QStringLiteral("normalButton"), m_contentWidget);

    auto *destTitleRow = new QHBoxLayout;
    destTitleRow->setContentsMargins(0, 0, 0, 0);
    destTitleRow->setSpacing(scaledPixels(8));
    destTitleRow->addWidget(m_destTitleLabel);
    destTitleRow->addWidget(m_tipLabel);
    destTitleRow->addStretch(1);
    destTitleRow->addWidget(m_selectAll.box);

    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    grid->addWidget(m_srcTitleLabel, 0, 0);
    grid->addItem(new QSpacerItem(scaledPixels(20), 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1, 4, 1);
    grid->addLayout(destTitleRow, 0, 2);
    grid->addItem(new QSpacerItem(0, scaledPixels(15), QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0, 1, 3);
    grid->addWidget(m_srcHeader, 2, 0);
    grid->addWidget(m_destHeader, 2, 2);
    grid->addWidget(m_srcList, 3, 0);
    grid->addWidget(m_destList, 3, 2);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(40), scaledPixels(20), scaledPixels(40), scaledPixels(20));
    layout->setSpacing(0);
    layout->addLayout(grid);
    layout->addSpacing(scaledPixels(20));
    layout->addWidget(m_descriptionLabel);
    layout->addSpacing(scaledPixels(20));
    layout->addLayout(DialogButtonRow::makeRow(m_cloneButton, m_cancelButton));

    connect(m_tipLabel, &QLabel::linkActivated, this, &BatchCloneDialog::onLinkClickTips);
    // Clicks are taken from the cover button, not from the box: the box shows a state worked out
    // from the destination rows and is not toggled directly.
    connect(m_selectAll.cover, &QPushButton::clicked, this, &BatchCloneDialog::onchkClickSelectAll);
    connect(m_srcList, &QListWidget::itemClicked, this, &BatchCloneDialog::onLeftItemClicked);
    connect(m_destList, &QListWidget::itemClicked, this, &BatchCloneDialog::onRightItemClicked);
    connect(m_cloneButton, &QPushButton::clicked, this, &BatchCloneDialog::onbtnCloneApp);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The reply goes through a signal, so code outside the dialog can listen for the same body.
    connect(this, &BatchCloneDialog::sigCloneFinished, this, &BatchCloneDialog::onCloneReply);

    fillPhoneLists();
}

BatchCloneDialog::~BatchCloneDialog() = default;

void BatchCloneDialog::fillPhoneLists()
{
    // Deleting a button group does not delete its buttons; the first time the pointer is null and
    // nothing happens. Radio buttons exclude one another by themselves only under a common parent,
    // so the group is what ensures a single source across the rows.
    delete m_radioGroup;
    m_radioGroup = new QButtonGroup(this);
    m_radioGroup->setExclusive(true);
    m_srcList->clear();
    m_destList->clear();
    // Both lists get a row for each phone in the same order, with a radio button on the source
    // side and a check box on the destination side.
    for (const auto &phone : m_phones) {
        auto *radio = new QRadioButton;
        PhoneCheckList::appendRow(m_srcList, *phone, radio);
        m_radioGroup->addButton(radio, -1);
        PhoneCheckList::appendRow(m_destList, *phone, new QCheckBox);
    }
    updateSelectAllState();
}

// Has to run after each change to the destination boxes, or the select-all box would show an
// outdated state.
void BatchCloneDialog::updateSelectAllState()
{
    m_selectAll.box->setCheckState(PhoneCheckList::selectAllState(PhoneCheckList::rowBoxes(m_destList)));
}

void BatchCloneDialog::onchkClickSelectAll()
{
    PhoneCheckList::toggleAll(PhoneCheckList::rowBoxes(m_destList));
    updateSelectAllState();
}

// Makes the clicked row the source and then goes through the destination rows, unchecking and
// disabling those that cannot take a copy of it. Rows that fit are enabled again but not checked,
// so a destination dropped for one source does not come back with the next.
void BatchCloneDialog::onLeftItemClicked(QListWidgetItem *item)
{
    auto *radio = qobject_cast<QRadioButton *>(PhoneCheckList::buttonOf(item));
    if (!radio)
        return;
    // The click arrives for the row, so the radio button is set here; the exclusive group clears
    // the one chosen before.
    radio->setChecked(true);
    const PhoneManager *model = PhoneManager::getInstance();
    const QString sourceUuid = PhoneCheckList::uuidOf(item);
    const ItemInfo *source = model->findItem(sourceUuid);
    const PackageInfo sourcePackage = source ? model->getPackageInfo(source->module) : PackageInfo();
    for (int row = 0; row < m_destList->count(); ++row) {
        QListWidgetItem *destItem = m_destList->item(row);
        auto *box = qobject_cast<QCheckBox *>(PhoneCheckList::buttonOf(destItem));
        if (!box)
            continue;
        const QString uuid = PhoneCheckList::uuidOf(destItem);
        const ItemInfo *destination = model->findItem(uuid);
        // The source itself never fits. If the source is no longer known to PhoneManager, no
        // destination fits and the whole list is disabled; an unknown destination disables its own
        // row. The null checks must stay ahead of CloneFit::fits, since the destination is
        // dereferenced there.
        const bool fits = uuid != sourceUuid && source && destination
            && CloneFit::fits(sourcePackage, model->getPackageInfo(destination->module), destination->module);
        // Disabling a box does not uncheck it, so a phone that no longer fits would otherwise stay
        // marked as a destination.
        if (!fits)
            box->setChecked(false);
        box->setEnabled(fits);
    }
    updateSelectAllState();
}

void BatchCloneDialog::onRightItemClicked(QListWidgetItem *item)
{
    PhoneCheckList::flipRow(item);
    updateSelectAllState();
}

void BatchCloneDialog::showNotice(const QString &text)
{
    RodeMsgBox box(text, RodeMsgBox::Information, this);
    box.addButton(tr("Btn_OK"), true, false, true);
    box.exec();
}

void BatchCloneDialog::onbtnCloneApp()
{
    QString source;
    for (int row = 0; row < m_srcList->count(); ++row) {
        QListWidgetItem *item = m_srcList->item(row);
        const QAbstractButton *radio = PhoneCheckList::buttonOf(item);
        // The group is exclusive, so at most one row matches; with none, source stays empty and
        // the notice below is shown.
        if (radio && radio->isChecked())
            source = PhoneCheckList::uuidOf(item);
    }
    const QStringList destinations = PhoneCheckList::checkedUuids(m_destList);
    if (source.isEmpty()) {
        showNotice(tr("Tips_PleaseSelectSrcDevice"));
        return;
    }
    if (destinations.isEmpty()) {
        showNotice(tr("Tips_PleaseSelectDestDevice"));
        return;
    }
    RodeMsgBox confirm(tr("Tips_AreYouSureToCloneTheDevice"), RodeMsgBox::Warning, this);
    QPushButton *ok = confirm.addButton(tr("Btn_OK"), true, false, true);
    confirm.addButton(tr("Btn_Cancel"), false, false, true);
    confirm.exec();
    // The request goes out only when OK was the button clicked; any other outcome returns to the
    // dialog with the choice unchanged.
    if (confirm.clickedButton() != ok)
        return;

    // The reply comes on the service's thread and may outlive the dialog:
    // the list refresh always happens, the dialog hears of it only while it
    // still exists (checked on the GUI thread, where it is destroyed).
    m_sentUuids = QStringList{source} + destinations;
    const QPointer<BatchCloneDialog> dialog(this);
    // The destinations travel as one value joined by hyphens, "B-C" for B and C, with the source
    // as the value of "guestfrom".
    ModifyGuestService::getInstance()->addRequest(
        QStringLiteral("clone"), destinations.join(QLatin1Char('-')), QStringLiteral("guestfrom"), source,
        [dialog](const QByteArray &body) {
            onGuiThread([dialog, body] {
                MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
                if (dialog)
                    emit dialog->sigCloneFinished(body);
            });
        });
}

void BatchCloneDialog::onCloneReply(const QByteArray &data)
{
    // Accepting comes first, so the dialog is already hidden when a notice appears. This happens
    // for a refusal as well: an accepted result means that an answer came, not that the clone
    // succeeded.
    accept();
    // A reply without an integer rc is not a success.
    const WebApiReply reply = WebApiReply::parse(data);
    QString message;
    // An empty body, as from a failed request, ends here too. With rc 0 neither branch sets a
    // message, so success closes the dialog without a notice.
    if (!reply.isObject() || !reply.hasRc()) {
        qWarning() << "clone answer unreadable";
        message = QStringLiteral("Parse error");
    } else if (reply.rc() != 0) {
        const QStringList lent = LentPhones::namesAmong(m_sentUuids);
        qWarning().noquote() << CloneFit::refusalLogLine(reply.rc(), lent);
        message = CloneFit::refusalText(reply.rc(), lent);
    }
    // Phone names are the service's text: never read as markup.
    if (Qt::mightBeRichText(message))
        message = Qt::convertFromPlainText(message, Qt::WhiteSpaceNormal);
    if (!message.isEmpty())
        showNotice(message);
}

void BatchCloneDialog::onLinkClickTips()
{
    // Created on the first click and reused afterwards. As a child of the dialog it is destroyed
    // with it.
    if (!m_tipsWindow)
        m_tipsWindow = new FeatureDetailDialog(tr("Lb_SelectCloneTipTitle"), tr("Lb_SelectCloneTips"), this);
    m_tipsWindow->show();
    m_tipsWindow->center(this);
}
