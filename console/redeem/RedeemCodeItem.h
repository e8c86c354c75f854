#pragma once

#include "batch_dialogs/ProfileCodeItem.h"

class QPushButton;

// One entered redeem code: the numbered chip of the profile import with a
// delete button that shows while the mouse is over it.
class RedeemCodeItem : public ProfileCodeItem
{
    Q_OBJECT
public:
    RedeemCodeItem(const QString &code, QWidget *parent);

    QPushButton *deleteButton() const { return m_deleteButton; }
    // Shown at the chip's right end (and as its tip) while the code cannot be used.
    void setReason(const QString &reason);
    QString reason() const { return m_reason; }
    // The reason as painted: ends in "…" when the chip has not room for it.
    QString shownReason() const;

signals:
    void sig_deleteCode(const QString &strCode);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect reasonRoom() const;

    QPushButton *m_deleteButton = nullptr;
    QString m_reason;
};
