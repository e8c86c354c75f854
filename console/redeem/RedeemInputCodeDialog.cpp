/*
 * Keeps the number of codes in an inherited text box within a limit: on each text change
 * onCodesChanged counts the codes and either undoes the edit and shows a tip, or updates the
 * counter.
 */
#include "redeem/RedeemInputCodeDialog.h"

#include "config/RodeConfig.h"
#include "redeem/RedeemCodeLists.h"
#include "util/DisplayScale.h"

#include <QLabel>
#include <QTextEdit>

RedeemInputCodeDialog::RedeemInputCodeDialog(const QString &text, QWidget *parent)
    : ProfileImportDialog(text, parent)
{
    m_maskWithTip = false;
    tipsLabel()->hide();
    textEdit()->setPlaceholderText(QString());
    connect(textEdit(), &QTextEdit::textChanged, this, &RedeemInputCodeDialog::onCodesChanged);
    // The base constructor took the text before the signal was connected, so the first count is
    // started by hand.
    onCodesChanged();
}

int RedeemInputCodeDialog::configuredMaxCount()
{
    const bool raised = RodeConfig::getInstance()
                            ->getRodeConfig(QStringLiteral("debug"), QStringLiteral("raiselimit"), false)
                            .toBool();
    return raised ? kRaisedMaxCount : kDefaultMaxCount;
}

void RedeemInputCodeDialog::setMaxCount(int count)
{
    m_maxCount = count;
    onCodesChanged();
}

void RedeemInputCodeDialog::onCodesChanged()
{
    const int count = RedeemCodeLists::codeLines(text()).size();
    // Exactly m_maxCount codes are accepted: with 100, the edit that brings the 101st is undone.
    // Empty lines do not count.
    if (count > m_maxCount) {
        // Undo runs this slot again with the text before the edit.
        textEdit()->undo();
        showTipAnimation(tr("Tips_OnlySupportForMaxCount").arg(m_maxCount));
        return;
    }
    counter()->setText(tr("Lb_RedeemCodeCount").arg(count).arg(m_maxCount));
}
