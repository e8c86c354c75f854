#pragma once

#include "devod_global.h"

#include <QTableView>

// Its vertical scroll bar shows only while the mouse is over it.
class DEVOD_EXPORT AutoHideScrollTableView : public QTableView
{
    Q_OBJECT
public:
    explicit AutoHideScrollTableView(QWidget *parent = nullptr);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
