#pragma once

#include "database/ClipboardInfo.h"

#include <QPushButton>

class QCheckBox;

// One entry of the clipboard history: a check box with the text's first line,
// and on hover a delete and a lock button. A click anywhere checks it.
class ClipboardContentWidget : public QPushButton
{
    Q_OBJECT
public:
    ClipboardContentWidget(const ClipboardInfo &info, QWidget *parent = nullptr);

    const ClipboardInfo &info() const { return m_info; }
    bool isChecked() const;
    QCheckBox *checkBox() const { return m_check; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *lockButton() const { return m_lock; }
    void updateButtons();

signals:
    void sig_deleteRecord(QString strId);
    void sig_lockRecord(ClipboardInfo &info);

public slots:
    void onbtnClickDeleteRecord();
    void onbtnClickLockRecord();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void elideText();

    ClipboardInfo m_info;
    bool m_hover = false;
    QCheckBox *m_check;
    QPushButton *m_delete;
    QPushButton *m_lock;
};
