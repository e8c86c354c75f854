#pragma once

#include "toolbar/TipToolButton.h"

// A button of the overflow panel: its tip stands beside the toolbar, level
// with the toolbar's expand button, rather than beside the panel.
class TipToolButtonEx : public TipToolButton
{
    Q_OBJECT
public:
    explicit TipToolButtonEx(QWidget *parent = nullptr);

public slots:
    void onTimeoutShowTip() override;
};
