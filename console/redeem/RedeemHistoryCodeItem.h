#pragma once

#include <QLabel>

class QPushButton;

// A used code in the history table, with a copy button at its right end that
// the page shows on the row under the mouse.
class RedeemHistoryCodeItem : public QLabel
{
    Q_OBJECT
public:
    RedeemHistoryCodeItem(const QString &code, QWidget *parent);

    void setCopyButtonVisible(bool visible);
    QPushButton *copyButton() const { return m_copyButton; }

signals:
    void sig_copyCode();

private:
    QPushButton *m_copyButton = nullptr;
};
