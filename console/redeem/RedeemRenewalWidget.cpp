/*
 * Pairs renewal codes with the selected phones of one package and exchanges the pairs. Entered
 * codes are checked by the service, and its reply is kept in m_checkValidData so that
 * classifyCodes can sort it again for another package. m_kindCheck then asks whether the codes
 * found not valid belong to the new-phone page. Changes to the codes end in a refresh of the
 * device panel, whose afterSorting hook, refreshCodeItems, pairs the codes and redraws the chips.
 * activateCodes posts the pairs, and their reply ends in the result dialog.
 */
#include "redeem/RedeemRenewalWidget.h"

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "redeem/HorizontalScrollArea.h"
#include "redeem/RedeemCodeBox.h"
#include "redeem/RedeemInputCodeDialog.h"
#include "redeem/RedeemKindCheck.h"
#include "redeem/RedeemReply.h"
#include "redeem/RedeemResultDialog.h"
#include "redeem/RedeemSetmealItemWidget.h"
#include "shop/CustomizeToolTipMirror.h"
#include "shop/DeviceSelectionPanel.h"
#include "util/DisplayScale.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QVBoxLayout>

RedeemRenewalWidget::RedeemRenewalWidget(QWidget *parent)
    : QWidget(parent)
{
    DeviceSelectionPanel::Options options;
    options.listWidth = 310;
    options.selectAllHeight = 24;
    options.viewMode = 2;
    m_devices = new DeviceSelectionPanel(options, this);
    DeviceSelectionPanel::Hooks hooks;
    // Gives the panel the number of paired codes, besides redrawing the chips.
    hooks.afterSorting = [this] { return refreshCodeItems(); };
    m_devices->setHooks(hooks);

    m_strip = new HorizontalScrollArea(this);
    m_strip->setObjectName(QStringLiteral("payment_setmeal_scroll_area"));
    m_strip->setFixedHeight(scaledPixels(56));
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area leaves the size of m_buttonArea alone, so layoutPackageTiles sizes it to its
    // tiles and eventFilter fits its height to the viewport.
    m_strip->setWidgetResizable(false);
    m_buttonArea = new QWidget;
    m_buttonArea->setObjectName(QStringLiteral("payment_setmeal_button_area"));
    m_strip->setWidget(m_buttonArea);
    m_strip->viewport()->installEventFilter(this);
    m_tileGroup = new QButtonGroup(this);
    m_tileGroup->setExclusive(true);

    m_codeBox = new RedeemCodeBox(this);
    m_matchedTip = new QLabel(this);
    m_matchedTip->setObjectName(QStringLiteral("redeem_tip_valid"));
    m_unmatchedTip = new QLabel(this);
    m_unmatchedTip->setObjectName(QStringLiteral("redeem_tip_normal"));
    m_invalidTip = new RodeLabel(this);
    m_invalidTip->setObjectName(QStringLiteral("redeem_tip_invalid"));
    m_confirmButton = new QPushButton(tr("Btn_ComfirmExchange"), this);
    m_confirmButton->setObjectName(QStringLiteral("greenButton"));
    m_confirmButton->setFixedSize(scaledPixels(112), scaledPixels(34));

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(m_devices->listPanel());
    left->addSpacing(scaledPixels(12));
    left->addWidget(m_devices->selectedCountLabel());
    left->addSpacing(scaledPixels(48));
    auto *tips = new QHBoxLayout;
    tips->setContentsMargins(0, 0, 0, 0);
    tips->setSpacing(scaledPixels(20));
    tips->setAlignment(Qt::AlignLeft);
    tips->addWidget(m_matchedTip);
    tips->addWidget(m_unmatchedTip);
    tips->addWidget(m_invalidTip);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(m_codeBox->panel());
    right->addSpacing(scaledPixels(12));
    right->addLayout(tips);
    right->addSpacing(scaledPixels(14));
    right->addWidget(m_confirmButton, 0, Qt::AlignRight);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(scaledPixels(24), 0, scaledPixels(24), scaledPixels(20));
    row->setSpacing(scaledPixels(16));
    row->addLayout(left);
    row->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_strip);
    layout->addLayout(row);

    connect(m_codeBox->inputButton(), &QPushButton::clicked, this, &RedeemRenewalWidget::onbtnClickInputCode);
    connect(m_codeBox->clearButton(), &QPushButton::clicked, this, &RedeemRenewalWidget::onbtnClickClear);
    connect(m_codeBox, &RedeemCodeBox::deleteCode, this, &RedeemRenewalWidget::removeCode);
    connect(m_invalidTip, &RodeLabel::sigClick, this, [this] {
        // The middle of the label's top edge. For a label of 101 by 21 this is x = 50 and y = 10 -
        // 10 = 0; an even height such as 20 gives y = 9 - 10 = -1, one pixel above it.
        const QPoint top = m_invalidTip->mapToGlobal(
            QPoint((m_invalidTip->width() - 1) / 2, (m_invalidTip->height() - 1) / 2 - m_invalidTip->height() / 2));
        CustomizeToolTipMirror::getInstance()->showTip(top.x(), top.y(), tr("Lb_InvalidCode_Content"),
                                                       scaledPixels(180));
    });
    connect(m_confirmButton, &QPushButton::clicked, this, &RedeemRenewalWidget::onbtnClickConfirmExchange);
    connect(&m_checkManager, &QNetworkAccessManager::finished, this,
            &RedeemRenewalWidget::onRequestCheckValidFinished);
    // RedeemKindCheck emits answered before ended, so the new-phone marks are already in m_codes
    // when logRefusedCodes reads the reasons.
    m_kindCheck = new RedeemKindCheck(RedeemRequests::kSubjectBuyNew, this);
    connect(m_kindCheck, &RedeemKindCheck::answered, this, [this](const QList<RedeemCheckEntry> &entries) {
        m_codes.markNewPhoneCodes(entries);
        m_devices->refreshDeviceList();
    });
    connect(m_kindCheck, &RedeemKindCheck::ended, this, &RedeemRenewalWidget::logRefusedCodes);
    connect(&m_activateManager, &QNetworkAccessManager::finished, this,
            &RedeemRenewalWidget::onRequestActivateFinished);
    // Comes after the widgets and connections, because it clicks the first tile, and that click
    // loads the panel and sorts the codes.
    createPackageTiles();
    // Gives the three tips their text even when no tile was made and so none was clicked.
    updateCodeTips();
}

// The panel can still be used here, since child widgets are deleted later, by the base destructor.
RedeemRenewalWidget::~RedeemRenewalWidget()
{
    m_devices->clearDisplayGroups();
    m_devices->clearSourceGroups();
}

// Makes a tile for each package that has at least one phone, with the phone count in its title, as
// in "name(3)". Without a user name there are no tiles.
void RedeemRenewalWidget::createPackageTiles()
{
    if (UserManager::getInstance()->username.isEmpty())
        return;
    PhoneManager *phones = PhoneManager::getInstance();
    bool first = true;
    for (const PackageInfo &package : phones->packageList()) {
        QStringList uuids;
        for (const GroupInfo *group : phones->groupList()) {
            for (const ItemInfo *phone : group->phones) {
                if (phone->module == package.module)
                    uuids.append(phone->guestuuid);
            }
        }
        if (uuids.isEmpty())
            continue;
        const QString title =
            phones->getPackageInfo(package.module).package_name + QStringLiteral("(%1)").arg(uuids.size());
        auto *tile = new RedeemSetmealItemWidget(title, m_buttonArea);
        tile->setProperty("packageType", package.package_type);
        m_tiles.append(tile);
        m_tileGroup->addButton(tile);
        const QString module = package.module;
        // uuids is copied into the handler, so a tile lists the phones found when it was made.
        // loadDevices has to run before classifyCodes, which takes the module from the groups the
        // panel displays.
        connect(tile, &QPushButton::clicked, this, [this, uuids, module] {
            m_devices->loadDevices(uuids, module);
            classifyCodes();
            m_buttonArea->adjustSize();
        });
        // The first tile is clicked in code once its handler is connected, so the page opens with
        // a package loaded.
        if (first) {
            first = false;
            tile->click();
        }
    }
    layoutPackageTiles();
}

void RedeemRenewalWidget::layoutPackageTiles()
{
    // Separators are kept for reuse. All are hidden first, and the loop shows again those that
    // stand between two tiles.
    for (QLabel *separator : qAsConst(m_separators))
        separator->hide();
    // A widget holds one layout at a time, so the old one must go before the new one is made.
    // Deleting it leaves the tiles and separators alive as children of m_buttonArea.
    delete m_buttonArea->layout();
    auto *layout = new QHBoxLayout(m_buttonArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < m_tiles.size(); ++i) {
        layout->addWidget(m_tiles.at(i));
        // Nothing follows the last tile: 3 tiles use 2 separators.
        if (i == m_tiles.size() - 1)
            break;
        if (i >= m_separators.size()) {
            auto *separator = new QLabel(m_buttonArea);
            separator->setObjectName(QStringLiteral("payment_setmeal_button_separate"));
            separator->setFixedSize(scaledPixels(1), scaledPixels(16));
            m_separators.append(separator);
        }
        m_separators.at(i)->show();
        layout->addWidget(m_separators.at(i), 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    m_buttonArea->adjustSize();
    m_buttonArea->resize(m_buttonArea->sizeHint());
    update();
}

// When the horizontal scroll bar appears or goes, the viewport changes height and the tile area
// follows it, so the tiles are not cut off behind the bar. The height is kept at 1 or more.
bool RedeemRenewalWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_strip->viewport() && event->type() == QEvent::Resize)
        m_buttonArea->setFixedHeight(qMax(1, m_strip->viewport()->height()));
    return QWidget::eventFilter(watched, event);
}

void RedeemRenewalWidget::onbtnClickInputCode()
{
    // Opens with the text entered before, so earlier codes can be edited; cancelling leaves the
    // text and the lists as they were.
    RedeemInputCodeDialog dialog(m_codeText, this);
    dialog.setMaxCount(RedeemInputCodeDialog::configuredMaxCount());
    dialog.setTitle(tr("Title_CodeForRenewal"));
    if (dialog.exec() == QDialog::Accepted)
        enterCodes(dialog.text());
}

void RedeemRenewalWidget::enterCodes(const QString &text)
{
    m_codeText = text;
    m_codeText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Kept apart from the text so that queryCodes can send the same codes again when a reply
    // handler calls for it.
    m_queriedCodes = RedeemCodeLists::codeLines(m_codeText);
    queryCodes();
}

void RedeemRenewalWidget::queryCodes()
{
    if (m_queriedCodes.isEmpty())
        return;
    m_codes.clear();
    // clear() leaves newPhone for another sorting of the same check. A new check makes those marks
    // stale, so they are emptied separately.
    m_codes.newPhone.clear();
    RedeemRequests::post(&m_checkManager, RedeemRequests::checkParams(RedeemRequests::kSubjectRenew, m_queriedCodes));
}

void RedeemRenewalWidget::onRequestCheckValidFinished(QNetworkReply *reply)
{
    QJsonObject object;
    if (!readServiceReply(reply, m_checkValidRetry, [this] { queryCodes(); }, this, &object))
        return;
    m_checkValidData = object.value(QLatin1String("data")).toArray();
    classifyCodes();
    // Must follow classifyCodes, which fills the list that notValid reads. With no such codes the
    // kind check ends at once, and logRefusedCodes still runs.
    m_kindCheck->start(m_codes.notValid());
}

// Waits for the end of the kind check so that the logged reasons include its findings. The codes
// come from the kept reply, so one removed by the user in the meantime is not logged.
void RedeemRenewalWidget::logRefusedCodes()
{
    QStringList checked;
    for (const RedeemCheckEntry &entry : RedeemRequests::readCheck(m_checkValidData))
        checked.append(entry.code);
    const QString line = RedeemCodeLists::checkLogLine(RedeemRequests::kSubjectRenew, checked,
                                                       [this](const QString &code) { return m_codes.why(code); });
    if (!line.isEmpty())
        qWarning().noquote() << line;
}

// Runs for a new reply and on a tile click, sorting the kept reply for the chosen package without
// another request. A tile loads phones of one module, so the first group's tag speaks for them
// all; with no group shown the module is empty.
void RedeemRenewalWidget::classifyCodes()
{
    const QList<GroupInfo *> &shown = m_devices->displayGroups();
    const QString module = shown.isEmpty() ? QString() : shown.first()->tag.toString();
    m_codes.classify(RedeemRequests::readCheck(m_checkValidData), module);
    m_devices->refreshDeviceList();
}

int RedeemRenewalWidget::refreshCodeItems()
{
    int selected = 0;
    for (const GroupInfo *group : m_devices->displayGroups()) {
        for (const ItemInfo *phone : group->phones)
            selected += phone->isSelected() ? 1 : 0;
    }
    // Pairing comes first, since the chips, the tips and the returned count all read its result.
    // With 2 phones selected and 3 usable codes, 2 become matched, 1 stays unmatched, and 2 is
    // returned.
    m_codes.pair(selected);
    // Usable codes get state 1 whether paired or not; the paired ones are told apart by the list
    // given to layoutChips.
    m_codeBox->sync(
        m_codes.all(), [this](const QString &code) { return m_codes.invalid.contains(code) ? -1 : 1; },
        [this](const QString &code) { return RedeemCodeLists::reasonText(m_codes.why(code)); }, true);
    m_codeBox->layoutChips(m_codes.matched);
    updateCodeTips();
    return m_codes.matched.size();
}

void RedeemRenewalWidget::updateCodeTips()
{
    m_matchedTip->setText(tr("Lb_RedeemRenewalMatchSuccess").arg(m_codes.matched.size()));
    m_unmatchedTip->setText(tr("Lb_RedeemRenewalNotMatch").arg(m_codes.unmatched.size()));
    m_invalidTip->setText(tr("Lb_RedeemRenewalInvalid").arg(m_codes.invalid.size()));
}

// The code has to leave the text, or the input dialog would offer it again, and the kept reply, or
// the next classifyCodes would bring it back.
void RedeemRenewalWidget::removeCode(const QString &code)
{
    m_codes.remove(code);
    m_codeText = RedeemCodeLists::withoutLine(m_codeText, code);
    // Runs backwards so that a removal does not shift entries still to be visited, and goes on
    // after a match, so repeated entries of the code go too.
    for (int i = m_checkValidData.size() - 1; i >= 0; --i) {
        if (m_checkValidData.at(i).toObject().value(QLatin1String("lisence")).toString() == code)
            m_checkValidData.removeAt(i);
    }
    m_devices->refreshDeviceList();
}

void RedeemRenewalWidget::onbtnClickClear()
{
    m_codes.clear();
    m_codes.newPhone.clear();
    m_codeText.clear();
    // The reply is dropped with the lists; otherwise the next tile click would sort the cleared
    // codes back in.
    m_checkValidData = QJsonArray();
    m_devices->refreshDeviceList();
}

void RedeemRenewalWidget::onbtnClickConfirmExchange()
{
    activateCodes();
}

// Returns the phones in the order of their badge numbers, since QMap keeps its keys sorted: badges
// 2, 1 and 0 give the phone with 1, then the one with 2, and leave out the one with 0.
// activateCodes relies on this order to line phones up with m_codes.matched.
QStringList RedeemRenewalWidget::pairedUuids() const
{
    QMap<int, QString> byNumber;
    for (const GroupInfo *group : m_devices->displayGroups()) {
        for (const ItemInfo *phone : group->phones) {
            if (phone->badgeNumber > 0)
                byNumber.insert(phone->badgeNumber, phone->guestuuid);
        }
    }
    return byNumber.values();
}

void RedeemRenewalWidget::activateCodes()
{
    if (m_codes.matched.isEmpty()) {
        RodeMsgBox box(tr("Tips_PlsPairCodeWithDevice"), 0, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
        return;
    }
    const QStringList uuids = pairedUuids();
    m_codeToUuid.clear();
    // Stops at the shorter list, so no code is entered without a phone. The map is kept for the
    // reply, where the log line and the result dialog use it to name each code's phone.
    for (int i = 0; i < uuids.size() && i < m_codes.matched.size(); ++i)
        m_codeToUuid.insert(m_codes.matched.at(i), uuids.at(i));
    // Disabled until the reply arrives, so a second click cannot post the same pairs again.
    m_confirmButton->setEnabled(false);
    RedeemRequests::post(&m_activateManager,
                         RedeemRequests::activateBody(RedeemRequests::kSubjectRenew,
                                                      RedeemRequests::renewPairs(m_codes.matched, uuids)));
}

void RedeemRenewalWidget::onRequestActivateFinished(QNetworkReply *reply)
{
    // Comes before the early return, so the button also works again after a failed exchange.
    m_confirmButton->setEnabled(true);
    QJsonObject object;
    // A lost answer is never sent again: the codes may have been used, so
    // they are checked instead.
    int lost = 0;
    if (!readServiceReply(reply, lost, [this] { queryCodes(); }, this, &object))
        return;
    const QList<QStringList> results =
        RedeemRequests::readActivateResult(object.value(QLatin1String("data")).toObject());
    const QString line = RedeemCodeLists::exchangeLogLine(RedeemRequests::kSubjectRenew, results, m_codeToUuid);
    if (!line.isEmpty())
        qWarning().noquote() << line;
    refreshPhonesAfterExchange(results);
    // Emitted before the result dialog opens, because exec returns only once that dialog is
    // closed. The dialog's parent is dialogHostWindow() rather than this page.
    emit sig_closeDialog();
    RedeemResultDialog dialog(m_codeToUuid, results, dialogHostWindow());
    dialog.exec();
}
