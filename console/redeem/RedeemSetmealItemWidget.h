#pragma once

#include <QPushButton>

// A checkable package tile with its title painted in the middle, underlined
// while checked.
class RedeemSetmealItemWidget : public QPushButton
{
    Q_OBJECT
public:
    RedeemSetmealItemWidget(const QString &title, QWidget *parent);

    QString title() const { return m_title; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    bool m_hovered = false;
};
