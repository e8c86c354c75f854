#pragma once

#include "widgets/RodeBaseDialog.h"

class QTableWidget;

// The child-account window: the account's child accounts with their alias,
// user name and number of phones, as the child-account manager last received
// them; it follows every refresh of that list.
class ChildAccountDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit ChildAccountDialog(QWidget *parent);

    QTableWidget *accountTable() const { return m_table; }

public slots:
    void onRefreshChildAccountList();

private:
    QTableWidget *m_table = nullptr;
};
