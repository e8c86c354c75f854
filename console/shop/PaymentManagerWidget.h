#pragma once

#include <QWidget>

// Filled in by its own work.
class PaymentManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentManagerWidget(QWidget *parent);

public slots:
    void onbtnClickSelectPanel(bool force);
};
