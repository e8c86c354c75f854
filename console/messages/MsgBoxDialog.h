#pragma once

#include "storage/MsgInfo.h"
#include "widgets/RodeBaseDialog.h"

class MsgListWidget;
class QPushButton;
class QStackedWidget;
class QWebView;

// The message box: the listed messages on the left, the open one on the
// right in a web view that runs no scripts, and a delete button.
class MsgBoxDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit MsgBoxDialog(QWidget *parent);
    ~MsgBoxDialog() override;

    void reloadMessages();
    static QString buildHtml(const MsgInfo &info);

    MsgListWidget *list() const { return m_list; }
    QWebView *webView() const { return m_webView; }
    MsgInfo currentMessage() const { return m_currentMsg; }
    bool isDeleteShown() const;
    bool isEmptyPageShown() const;

signals:
    void allMsgRead();

public slots:
    void showItemMessage(const MsgInfo &info);
    void sltLinkClicked(const QUrl &url);
    void onDeleteClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MsgInfo m_currentMsg;
    QStackedWidget *m_listStack;
    MsgListWidget *m_list;
    QWidget *m_emptyPage;
    QStackedWidget *m_contentStack;
    QWebView *m_webView;
    QWidget *m_blankView;
    QPushButton *m_deleteButton;
};
