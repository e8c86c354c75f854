#pragma once

#include "devod_global.h"

#include <QCheckBox>

// A check box that reports when the mouse enters and leaves it.
class DEVOD_EXPORT RodeCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit RodeCheckBox(QWidget *parent = nullptr);

signals:
    void sigMouseHoverEnterChanged(bool bEnter);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
