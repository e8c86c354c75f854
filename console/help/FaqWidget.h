#pragma once

#include <QWidget>

// Filled in by its own work.
class FaqWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FaqWidget(QWidget *parent);
};
