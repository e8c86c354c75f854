#pragma once

#include "devod_global.h"

#include <QRadioButton>

// A radio button that reports when the mouse enters and leaves it.
class DEVOD_EXPORT RodeRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit RodeRadioButton(QWidget *parent = nullptr);

signals:
    void sigMouseHoverEnterChanged(bool bEnter);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
