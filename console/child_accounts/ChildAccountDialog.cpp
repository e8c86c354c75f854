/*
 * Fills a three-column, read-only table with one row per child account. The constructor builds the
 * table, connects to the manager's refresh signal and then runs that slot once itself. Each run
 * copies the manager's whole list and rewrites the rows from it, so the dialog keeps no account
 * data of its own and never sends a request.
 */
#include "child_accounts/ChildAccountDialog.h"

#include "child_accounts/ChildAccountManager.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Setting the flags outright drops the editable flag that a new table item has by default.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}
} // namespace

ChildAccountDialog::ChildAccountDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_ChildAccountManager"), 1)
{
    m_table = new QTableWidget(0, 3, m_contentWidget);
    m_table->setHorizontalHeaderLabels({ tr("Lb_ChildAlias"), tr("Lb_ChildUserName"), tr("Lb_ChildPhoneCount") });
    m_table->verticalHeader()->hide();
    // The user name gets the room the alias and the count do not need.
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setMinimumSize(scaledPixels(480), scaledPixels(240));

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(20), scaledPixels(15), scaledPixels(20), scaledPixels(20));
    layout->setSpacing(0);
    layout->addWidget(m_table);

    connect(ChildAccountManager::getInstance(), &ChildAccountManager::sig_refreshChildAccountList, this,
            &ChildAccountDialog::onRefreshChildAccountList);
    // The signal only tells of later refreshes, so a list received before the dialog opened has to
    // be drawn here.
    onRefreshChildAccountList();
}

void ChildAccountDialog::onRefreshChildAccountList()
{
    const QList<ChildAccountInfo> accounts = ChildAccountManager::getInstance()->accountList();
    // The rows must exist before setItem fills them. Going from 5 accounts to 2 deletes rows 2 to
    // 4 with their items, and setItem frees the old items of the rows that stay.
    m_table->setRowCount(accounts.size());
    for (int row = 0; row < accounts.size(); ++row) {
        const ChildAccountInfo &account = accounts.at(row);
        m_table->setItem(row, 0, cell(account.alias));
        m_table->setItem(row, 1, cell(account.username));
        m_table->setItem(row, 2, cell(QString::number(account.list.size())));
    }
}
