#pragma once

#include "devod_global.h"

#include <QListWidget>

// Its vertical scroll bar shows only while the mouse is over it.
class DEVOD_EXPORT AutoHideScrollListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit AutoHideScrollListWidget(QWidget *parent = nullptr);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
