#pragma once

#include "shop/PaymentDetailInfo.h"
#include "widgets/RodeBaseDialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

// What an order consists of, one row per item, and its total. Built for one
// look, run modally, destroyed.
class PaymentDetailDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    PaymentDetailDialog(const PaymentDetailInfo &info, QWidget *parent);

    // Shown rows count towards the table's height up to this many; more scroll.
    static constexpr int kMaxRowsHigh = 20;

    QTableWidget *table() const { return m_table; }
    QLabel *totalLabel() const { return m_totalPrice; }
    QPushButton *closeButton() const { return m_closeButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PaymentDetailInfo m_info;
    QPushButton *m_closeButton = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_totalPrice = nullptr;
};
