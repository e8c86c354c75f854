#pragma once

#include "batch_dialogs/ProfileImportDialog.h"

// The box for redeem codes, one a line, with a limit on their number: an
// edit that would pass it is taken back whole and a tip names the limit.
class RedeemInputCodeDialog : public ProfileImportDialog
{
    Q_OBJECT
public:
    static constexpr int kDefaultMaxCount = 100;
    static constexpr int kRaisedMaxCount = 500;

    RedeemInputCodeDialog(const QString &text, QWidget *parent);

    void setMaxCount(int count);
    int maxCount() const { return m_maxCount; }
    // 500 with [debug] raiselimit, else 100.
    static int configuredMaxCount();

private slots:
    void onCodesChanged();

private:
    int m_maxCount = kDefaultMaxCount;
};
