#pragma once

#include "database/ClipboardInfo.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QStringList>

class AutoHideScrollArea;
class ClipboardContentWidget;
class CustomClipboardFrame;
class CustomTextEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The toolbar's clipboard dialog: texts copied on the PC (a short history
// with locks), a typed text, or one typed line per synchronised phone. It
// watches the PC clipboard from its construction on and sends nothing itself:
// the window delivers what its signals carry.
class ClipboardDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit ClipboardDialog(QWidget *parent);
    ~ClipboardDialog() override;

    static constexpr int historyLimit = 10;

    // Oldest first.
    QList<ClipboardContentWidget *> entries() const { return m_entries; }
    QListWidget *historyList() const { return m_list; }
    QStackedWidget *historyStack() const { return m_historyStack; }
    QStackedWidget *customStack() const { return m_customStack; }
    QRadioButton *historyRadio() const { return m_historyRadio; }
    QRadioButton *customRadio() const { return m_customRadio; }
    QRadioButton *advancedRadio() const { return m_advancedRadio; }
    CustomTextEdit *customEdit() const { return m_customEdit; }
    CustomClipboardFrame *advancedFrame() const { return m_frame; }
    AutoHideScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *editBorder() const { return m_editBorder; }
    QPushButton *clearButton() const { return m_clearButton; }
    QPushButton *sendButton() const { return m_sendButton; }
    QWidget *tipIcon() const { return m_tipIcon; }

    void loadHistory();
    bool addRecord(ClipboardInfo &info);
    bool removeRecord(const QString &id);
    // What became of the last text sent: a tip that it was sent, or a box
    // that it was not.
    void showSendOutcome(bool delivered);

signals:
    void sig_sendNormalClipboard(QString strText);
    // Each entry: phone id, name, text.
    void sig_sendCustomClipboard(QList<QStringList> lstInfos);

public slots:
    void onDeleteClipboardRecord(QString strId);
    void onLockClipboardRecord(ClipboardInfo &info);
    void onNewClipboardReceive();
    void onbtnClickClearHistory();
    void onbtnClickSendClipboard();
    void onRadioClicked();
    void onTipButtonClicked();
    void onEditCursorChanged(int nY, int nHeight);
    void onAdvancedEdit(bool bOn);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClipboardContentWidget *insertEntry(const ClipboardInfo &info);
    void dropEntry(int row);
    void showListOrEmpty();

    QList<ClipboardContentWidget *> m_entries;
    QPushButton *m_clearButton = nullptr;
    QPushButton *m_sendButton = nullptr;
    QStackedWidget *m_historyStack = nullptr;
    QListWidget *m_list = nullptr;
    QRadioButton *m_historyRadio = nullptr;
    QRadioButton *m_customRadio = nullptr;
    QRadioButton *m_advancedRadio = nullptr;
    QWidget *m_tipIcon = nullptr;
    QStackedWidget *m_customStack = nullptr;
    CustomTextEdit *m_customEdit = nullptr;
    AutoHideScrollArea *m_scrollArea = nullptr;
    CustomClipboardFrame *m_frame = nullptr;
    QWidget *m_editBorder = nullptr;
};
