#pragma once

#include "extras/PurchaseRecord.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>

class PageNavigator;
class QHeaderView;
class QNetworkReply;
class QPushButton;
class QTableWidget;

// The orders of the logged-in account, one page of the service's list at a
// time, with a page navigator and a refresh button.
class PurchaseHistoryDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxRetries = 3;

    explicit PurchaseHistoryDialog(QWidget *parent);

    void showFirstPage();
    void requestList();
    void fillTable();

    int currentPage() const { return m_currentPage; }
    QList<PurchaseRecord> records() const { return m_records; }
    QTableWidget *table() const { return m_table; }
    QWidget *busyOverlay() const { return m_busyOverlay; }
    PageNavigator *pageNavigator() const { return m_navigator; }
    QPushButton *refreshButton() const { return m_refreshButton; }
    QNetworkAccessManager *network() { return &m_network; }

public slots:
    void onbtnClickRefreshList();
    void onQueryHistoryNetworkReply(QNetworkReply *reply);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QHeaderView *m_header = nullptr;
    QTableWidget *m_table = nullptr;
    QWidget *m_busyOverlay = nullptr;
    PageNavigator *m_navigator = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QNetworkAccessManager m_network;
    int m_retries = 0;
    // Only the newest request's reply fills the table: a refresh or a page
    // change while one is out would show an earlier page's rows, or both.
    QPointer<QNetworkReply> m_listReply;
    QList<PurchaseRecord> m_records;
    int m_currentPage = 0;
};
