#pragma once

#include "devod_global.h"

#include <QScrollArea>

// Its vertical scroll bar shows only while the mouse is over it.
class DEVOD_EXPORT AutoHideScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit AutoHideScrollArea(QWidget *parent = nullptr);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
