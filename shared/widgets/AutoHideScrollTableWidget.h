#pragma once

#include "devod_global.h"

#include <QTableWidget>

// Its vertical scroll bar shows only while the mouse is over it.
class DEVOD_EXPORT AutoHideScrollTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit AutoHideScrollTableWidget(QWidget *parent = nullptr);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
