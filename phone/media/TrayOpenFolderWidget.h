#pragma once

#include "media/TrayWidget.h"

// The pop-up of a saved screenshot (kind 1): its link opens the phone's
// screenshot folder in the desktop's file manager.
class TrayOpenFolderWidget : public TrayWidget
{
    Q_OBJECT
public:
    TrayOpenFolderWidget();

public slots:
    void onLinkClicked();

protected:
    void adjustHeight() override;
};
