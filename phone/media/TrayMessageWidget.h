#pragma once

#include "media/TrayWidget.h"

// The pop-up of plain messages (kind 0).
class TrayMessageWidget : public TrayWidget
{
    Q_OBJECT
public:
    TrayMessageWidget();

protected:
    void adjustHeight() override;
};
