#pragma once

#include "devod_global.h"

#include <QSlider>

// A slider that reports when the mouse enters and leaves it.
class DEVOD_EXPORT RodeSlider : public QSlider
{
    Q_OBJECT
public:
    explicit RodeSlider(QWidget *parent = nullptr);

signals:
    void sigMouseHoverEnterChanged(bool bEnter);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
