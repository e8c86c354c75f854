/*
 * Takes redeem codes from an input dialog through a service check to an exchange. The entered text
 * is split into lines and posted; the reply is sorted into m_codes, from which the chips and both
 * counts are redrawn, and a second check then asks about codes that may belong to another page.
 * Confirming posts the usable codes, and a good answer refreshes the phones, asks for the dialog
 * to close and shows the results. Checks and exchanges have a network manager each, so the manager
 * that finishes decides which handler gets the reply.
 */
#include "redeem/RedeemSetmealWidget.h"

#include "redeem/RedeemCodeBox.h"
#include "redeem/RedeemKindCheck.h"
#include "redeem/RedeemInputCodeDialog.h"
#include "redeem/RedeemReply.h"
#include "redeem/RedeemResultDialog.h"
#include "shop/CustomizeToolTipMirror.h"
#include "util/DisplayScale.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QVBoxLayout>

RedeemSetmealWidget::RedeemSetmealWidget(QWidget *parent)
    : QWidget(parent)
{
    m_codeBox = new RedeemCodeBox(this);
    m_validTip = new QLabel(this);
    m_validTip->setObjectName(QStringLiteral("redeem_tip_valid"));
    m_invalidTip = new RodeLabel(this);
    m_invalidTip->setObjectName(QStringLiteral("redeem_tip_invalid"));
    m_confirmButton = new QPushButton(tr("Btn_ComfirmExchange"), this);
    m_confirmButton->setObjectName(QStringLiteral("greenButton"));
    m_confirmButton->setFixedSize(scaledPixels(112), scaledPixels(34));

    auto *tips = new QHBoxLayout;
    tips->setContentsMargins(0, 0, 0, 0);
    tips->setSpacing(20);
    tips->setAlignment(Qt::AlignLeft);
    tips->addWidget(m_validTip);
    tips->addWidget(m_invalidTip);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaledPixels(24), scaledPixels(24), scaledPixels(24), scaledPixels(20));
    layout->setSpacing(0);
    layout->addWidget(m_codeBox->panel());
    layout->addSpacing(scaledPixels(12));
    layout->addLayout(tips);
    layout->addSpacing(scaledPixels(14));
    layout->addWidget(m_confirmButton, 0, Qt::AlignRight);

    connect(m_codeBox->inputButton(), &QPushButton::clicked, this, &RedeemSetmealWidget::onbtnClickInputCode);
    connect(m_codeBox->clearButton(), &QPushButton::clicked, this, &RedeemSetmealWidget::onbtnClickClear);
    connect(m_codeBox, &RedeemCodeBox::deleteCode, this, &RedeemSetmealWidget::removeCode);
    connect(m_invalidTip, &RodeLabel::sigClick, this, [this] {
        // Finds the middle of the label's top edge. A label of 101 by 21 gives x = 50 and y = 10 -
        // 10 = 0; an even height such as 20 gives 9 - 10 = -1, one pixel above it.
        const QPoint top = m_invalidTip->mapToGlobal(
            QPoint((m_invalidTip->width() - 1) / 2, (m_invalidTip->height() - 1) / 2 - m_invalidTip->height() / 2));
        CustomizeToolTipMirror::getInstance()->showTip(top.x(), top.y(), tr("Lb_InvalidCode_Content"),
                                                       scaledPixels(180));
    });
    connect(m_confirmButton, &QPushButton::clicked, this, &RedeemSetmealWidget::onbtnClickComfirmExchange);
    connect(&m_checkManager, &QNetworkAccessManager::finished, this,
            &RedeemSetmealWidget::onRequestCheckValidFinished);
    m_kindCheck = new RedeemKindCheck(RedeemRequests::kSubjectRenew, this);
    // This answer comes after the chips were drawn from the first check, so the entries are marked
    // in m_codes and the chips drawn again.
    connect(m_kindCheck, &RedeemKindCheck::answered, this, [this](const QList<RedeemCheckEntry> &entries) {
        m_codes.markRenewalCodes(entries);
        refreshCodeItems();
    });
    // The log line waits for this signal because the first check's handler runs before m_codes has
    // the renewal answers, and the reasons are read from m_codes.
    connect(m_kindCheck, &RedeemKindCheck::ended, this, &RedeemSetmealWidget::logRefusedCodes);
    connect(&m_activateManager, &QNetworkAccessManager::finished, this,
            &RedeemSetmealWidget::onRequestActivateFinished);
    updateCodeTips();
}

void RedeemSetmealWidget::updateCodeTips()
{
    m_validTip->setText(tr("Lb_RedeemSetmealValidCode").arg(m_codes.usable.size()));
    // Codes in the activated and the invalid list are counted together: two and three show as 5.
    m_invalidTip->setText(tr("Lb_RedeemSetmealInvalidCode").arg(m_codes.activated.size() + m_codes.invalid.size()));
}

void RedeemSetmealWidget::onbtnClickInputCode()
{
    RedeemInputCodeDialog dialog(m_enteredText, this);
    dialog.setTitle(tr("Title_CodeForBuy"));
    if (dialog.exec() == QDialog::Accepted)
        enterCodes(dialog.text());
}

void RedeemSetmealWidget::enterCodes(const QString &text)
{
    m_enteredText = text;
    // One kind of line end is kept, so that splitting the text here and taking a line out in
    // removeCode work on the same form.
    m_enteredText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_codesToCheck = RedeemCodeLists::codeLines(m_enteredText);
    queryCodes();
}

// Posts the list kept in m_codesToCheck, which only enterCodes sets. That lets the callbacks for a
// lost answer repeat the check without having the text at hand.
void RedeemSetmealWidget::queryCodes()
{
    RedeemRequests::post(&m_checkManager,
                         RedeemRequests::checkParams(RedeemRequests::kSubjectBuyNew, m_codesToCheck));
}

void RedeemSetmealWidget::onRequestCheckValidFinished(QNetworkReply *reply)
{
    QJsonObject object;
    // On false the lists, chips and counts stay as they were. m_checkLost is a member, so its
    // value carries over from one reply to the next, including replies to repeated checks.
    if (!readServiceReply(reply, m_checkLost, [this] { queryCodes(); }, this, &object))
        return;
    const QList<RedeemCheckEntry> entries = RedeemRequests::readCheck(object.value(QLatin1String("data")).toArray());
    m_codes.add(entries);
    // Replaced rather than extended, since logRefusedCodes reports on the codes of one check,
    // after the second check has ended.
    m_checkedCodes.clear();
    for (const RedeemCheckEntry &entry : entries)
        m_checkedCodes.append(entry.code);
    // An expired code is one of this page's: only the others may be
    // another page's.
    refreshCodeItems();
    m_kindCheck->start(RedeemCodeLists::NewPhoneCodes::otherPageCandidates(entries));
}

void RedeemSetmealWidget::logRefusedCodes()
{
    const QString line = RedeemCodeLists::checkLogLine(RedeemRequests::kSubjectBuyNew, m_checkedCodes,
                                                       [this](const QString &code) { return m_codes.why(code); });
    if (!line.isEmpty())
        qWarning().noquote() << line;
}

// Brings the chips and both counts in line with m_codes. Callers change the lists first, because
// state and reason are read from m_codes through the two callbacks.
void RedeemSetmealWidget::refreshCodeItems()
{
    const QStringList all = m_codes.all();
    m_codeBox->sync(
        all, [this](const QString &code) { return m_codes.state(code); },
        [this](const QString &code) { return RedeemCodeLists::reasonText(m_codes.why(code)); }, false);
    m_codeBox->layoutChips();
    updateCodeTips();
}

// The code leaves the entered text as well as the lists; otherwise it would be back in the input
// dialog, which opens with m_enteredText, and would be checked again on accepting.
void RedeemSetmealWidget::removeCode(const QString &code)
{
    m_codes.remove(code);
    m_enteredText = RedeemCodeLists::withoutLine(m_enteredText, code);
    refreshCodeItems();
}

void RedeemSetmealWidget::onbtnClickClear()
{
    m_codes = {};
    m_enteredText.clear();
    refreshCodeItems();
}

void RedeemSetmealWidget::onbtnClickComfirmExchange()
{
    activateCodes();
}

// Sends the usable codes in one request. Without a usable code it only shows a message and returns
// before the button is disabled.
void RedeemSetmealWidget::activateCodes()
{
    if (m_codes.usable.isEmpty()) {
        RodeMsgBox box(tr("Tips_PlsInputValidCode"), 0, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
        return;
    }
    // One exchange at a time: a second one would spend nothing but report
    // the codes just used as used.
    m_confirmButton->setEnabled(false);
    RedeemRequests::post(&m_activateManager,
                         RedeemRequests::activateBody(RedeemRequests::kSubjectBuyNew, m_codes.usable));
}

void RedeemSetmealWidget::onRequestActivateFinished(QNetworkReply *reply)
{
    // Enabled before the reply is read, so that the early return after a failed exchange does not
    // leave the button disabled.
    m_confirmButton->setEnabled(true);
    QJsonObject object;
    // A lost answer is never sent again: the codes may have been used, so
    // they are checked instead.
    int lost = 0;
    // The callback empties m_codes before checking, so that the new reply fills the lists from
    // scratch and codes held as usable before the exchange are not offered again on old knowledge.
    const bool ok = readServiceReply(reply, lost, [this] {
        m_codes = {};
        queryCodes();
    }, this, &object);
    if (!ok)
        return;
    const QList<QStringList> results = RedeemRequests::readActivateResult(object.value(QLatin1String("data")).toObject());
    const QString line = RedeemCodeLists::exchangeLogLine(RedeemRequests::kSubjectBuyNew, results, {});
    if (!line.isEmpty())
        qWarning().noquote() << line;
    refreshPhonesAfterExchange(results);
    emit sig_closeDialog();
    // The signal just emitted asks for this page's dialog to close, so the result dialog takes the
    // host window as its parent instead of this page. exec then blocks here in its own event loop
    // until the user closes the results.
    RedeemResultDialog dialog({}, results, dialogHostWindow());
    dialog.exec();
}
