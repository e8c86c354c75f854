#pragma once

#include <QWidget>

// Filled in by its own work.
class DuvurAvoriveWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DuvurAvoriveWidget(QWidget *parent);
};
