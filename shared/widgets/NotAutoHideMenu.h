#pragma once

#include "devod_global.h"

#include <QMenu>

// A menu that stays open when one of its actions is clicked.
class DEVOD_EXPORT NotAutoHideMenu : public QMenu
{
    Q_OBJECT
public:
    explicit NotAutoHideMenu(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
