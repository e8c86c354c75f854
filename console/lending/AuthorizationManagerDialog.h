#pragma once

#include "lending/AuthorizationItem.h"
#include "widgets/RodeBaseDialog.h"

#include <QDateTime>
#include <QList>
#include <QNetworkAccessManager>
#include <QStringList>

#include <functional>

class CustomFileListDelegate;
class QCheckBox;
class QLabel;
class QListWidget;
class QNetworkReply;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTextEdit;

// The phones the account lends out and the phones lent to it, in two tabs:
// take back or give back checked phones, accept a borrowed one from its
// status, activate codes, export the lent phones with their codes.
class AuthorizationManagerDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit AuthorizationManagerDialog(QWidget *parent);
    // ids: phones just lent, checked in the first list that holds them.
    AuthorizationManagerDialog(const QStringList &ids, QWidget *parent);

    // Seconds since 1970 for the three-day warning; tests fix it.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    void requestAuthList();
    void requestAccept(const QString &guestuuid);
    void updateSelectionState();
    void fillTables();
    // Writes the checked lent-out rows; false when the file cannot be written.
    bool exportCheckedRows(const QString &path) const;

    QPushButton *lentTabButton() const { return m_lentTab; }
    QPushButton *borrowedTabButton() const { return m_borrowedTab; }
    QTableWidget *lentTable() const { return m_lentTable; }
    QTableWidget *borrowedTable() const { return m_borrowedTable; }
    QTableWidget *shownTable() const;
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QPushButton *selectAllOverlay() const { return m_selectAllOverlay; }
    QLabel *countLabel() const { return m_countLabel; }
    QPushButton *exportButton() const { return m_exportButton; }
    QPushButton *inputCodeButton() const { return m_inputCodeButton; }
    QPushButton *actionButton() const { return m_actionButton; }
    RodeBaseDialog *codeDialog() const { return m_codeDialog; }
    QTextEdit *codeEdit() const { return m_codeEdit; }
    QPushButton *codeOkButton() const { return m_codeOk; }
    QWidget *loadingOverlay() const { return m_loading; }
    RodeBaseDialog *resultDialog() const { return m_resultDialog; }
    QLabel *resultSummary() const { return m_resultSummary; }
    QListWidget *resultList() const { return m_resultList; }
    QList<AuthorizationItem> lentOut() const { return m_lentOut; }
    QList<AuthorizationItem> borrowed() const { return m_borrowed; }

public slots:
    void onbtnClickSelectPanel();
    void onbtnClickExportAuthTable();
    void onbtnClickInputAuthCode();
    void onbtnClickOK();
    void onchkClickSelectAll();
    void onbtnClickApplyAuthCode();
    void onItemClicked(int nRow, int nCol);
    void onGetAuthListNetworkReply(QNetworkReply *reply);
    void onAcceptAuthNetworkReply(QNetworkReply *reply);
    void onRefuseAuthNetworkReply(QNetworkReply *reply);
    void onRevertAuthNetworkReply(QNetworkReply *reply);
    void onApplyAuthCodeNetworkReply(QNetworkReply *reply);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTable(QTableWidget *table, CustomFileListDelegate *delegate);
    void buildCodeDialog();
    void buildResultDialog();
    void fillTable(QTableWidget *table, const QList<AuthorizationItem> &items, bool lentOut);
    void toggleRow(QTableWidget *table, int row);
    void updateHoverRow(QTableWidget *table, int row);
    // The reply object for rc 0; otherwise the session check or a message box.
    bool readReply(QNetworkReply *reply, QJsonObject *object);
    QStringList checkedIds(QTableWidget *table) const;
    void fillResults(const QJsonObject &data);

    QPushButton *m_lentTab = nullptr;
    QPushButton *m_borrowedTab = nullptr;
    QStackedWidget *m_stack = nullptr;
    QTableWidget *m_lentTable = nullptr;
    CustomFileListDelegate *m_lentDelegate = nullptr;
    QTableWidget *m_borrowedTable = nullptr;
    CustomFileListDelegate *m_borrowedDelegate = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QPushButton *m_selectAllOverlay = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_inputCodeButton = nullptr;
    QPushButton *m_actionButton = nullptr;
    QPushButton *m_backButton = nullptr;
    RodeBaseDialog *m_codeDialog = nullptr;
    QTextEdit *m_codeEdit = nullptr;
    QPushButton *m_codeOk = nullptr;
    // An activation is under way: its OK stays disabled until the answer.
    bool m_activating = false;
    QWidget *m_loading = nullptr;
    RodeBaseDialog *m_resultDialog = nullptr;
    QLabel *m_resultSummary = nullptr;
    QListWidget *m_resultList = nullptr;
    QPushButton *m_resultOk = nullptr;

    QStringList m_prechecked;
    QList<AuthorizationItem> m_lentOut;
    QList<AuthorizationItem> m_borrowed;
    std::function<qint64()> m_clock;
    QNetworkAccessManager m_listManager;
    QNetworkAccessManager m_acceptManager;
    QNetworkAccessManager m_refuseManager;
    QNetworkAccessManager m_revertManager;
    QNetworkAccessManager m_codeManager;
};
