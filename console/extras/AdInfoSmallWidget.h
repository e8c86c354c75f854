#pragma once

#include <QWidget>

// Filled in by its own work.
class AdInfoSmallWidget : public QWidget
{
    Q_OBJECT
public:
    AdInfoSmallWidget(int kind, QWidget *parent);

    void checkShowAd();
    void enableAd();
};
