#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QVariant;

// The row of pay-type buttons every shop page shares. It keeps the user's
// last choice in config.ini, follows the service's pay-type table (badges for
// types under maintenance) and answers the three values an order carries.
class PaymentMethodWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentMethodWidget(QWidget *parent);
    ~PaymentMethodWidget() override;

    QString getPayTypeName() const;
    QString getTradeType() const;
    QString getAppId() const;

    // One pair per button: the button and its maintenance badge.
    QList<QPair<QPushButton *, QLabel *>> payTypeButtons() const;
    int currentPayType = 1;

    static QLabel *makeBadgeLabel(const QString &text, QWidget *parent);

public slots:
    void onbtnClickSelectPayType();
    void onUpdatePaymentStatus(QVariant *payload = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *checkedButton() const;

    std::vector<std::unique_ptr<QPair<QPushButton *, QLabel *>>> m_payTypeButtons;
    QButtonGroup *m_group = nullptr;
};
