#pragma once

#include "redeem/RedeemRequests.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QWidget>

class PageNavigator;
class QHeaderView;
class QNetworkReply;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// The codes the account has used, eight to a page; asks for the first page
// each time it is shown.
class RedeemHistoryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RedeemHistoryWidget(QWidget *parent);

    void queryHistory();
    void fillHistoryTable();
    // What a record's subject reads as in the table: the two the service
    // names in words, anything else as sent.
    static QString subjectText(const QString &subject);

    int page() const { return m_page; }
    QList<RedeemHistoryRecord> records() const { return m_records; }
    QStackedWidget *stack() const { return m_stack; }
    QWidget *emptyPage() const { return m_emptyPage; }
    QTableWidget *table() const { return m_table; }
    QWidget *busyOverlay() const { return m_busyOverlay; }
    PageNavigator *pageNavigator() const { return m_navigator; }
    QPushButton *refreshButton() const { return m_refreshButton; }

public slots:
    void onbtnClickRefreshList();
    void onQueryHistoryNetworkReply(QNetworkReply *reply);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showCopyButtonOnRow(int row);
    // Puts a label in the cell that keeps within its column: a text too wide
    // is elided, and shown whole in its tool tip.
    void setCellText(int row, int column, const QString &text);

    QStackedWidget *m_stack = nullptr;
    QWidget *m_emptyPage = nullptr;
    QTableWidget *m_table = nullptr;
    QWidget *m_busyOverlay = nullptr;
    QHeaderView *m_header = nullptr;
    PageNavigator *m_navigator = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QNetworkAccessManager m_manager;
    int m_lost = 0;
    QList<RedeemHistoryRecord> m_records;
    int m_page = 0;
};
