#pragma once

#include "devod_global.h"

#include <QListView>

// Its vertical scroll bar shows only while the mouse is over it.
class DEVOD_EXPORT AutoHideScrollListView : public QListView
{
    Q_OBJECT
public:
    explicit AutoHideScrollListView(QWidget *parent = nullptr);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
