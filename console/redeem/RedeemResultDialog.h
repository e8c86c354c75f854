#pragma once

#include "redeem/RedeemCodeLists.h"
#include "widgets/RodeBaseDialog.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;

// The outcome of an exchange: how many codes were used and, unfolded, every
// code with the phone it went to or why it failed (then shown unfolded).
class RedeemResultDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    // results: the five lists success, nostock, fail, activated, invalid.
    RedeemResultDialog(const QMap<QString, QString> &codePhones, const QList<QStringList> &results,
                       QWidget *parent);

    bool isExpanded() const { return m_expanded; }
    QTableWidget *table() const { return m_table; }
    QPushButton *expandButton() const { return m_expandButton; }
    QLabel *headingLabel() const { return m_heading; }
    // The table's height when unfolded, before scaling.
    static int tableDesignHeight(int codeCount);

public slots:
    void onbtnClickExpand();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillTable();
    void addRow(const QString &code, const RedeemCodeLists::ExchangeOutcome &outcome, bool disabled);

    QMap<QString, QString> m_codePhones;
    QList<QStringList> m_results;
    bool m_expanded = false;
    // Some code was not used.
    bool m_failed = false;
    QLabel *m_heading = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_expandButton = nullptr;
    QTableWidget *m_table = nullptr;
    // Every outcome cell's label with what it shows, whole.
    QHash<const QObject *, RedeemCodeLists::ExchangeOutcome> m_outcomes;
};
