#pragma once

#include "devod_global.h"

#include <QLineEdit>

// A line edit that reports when the mouse enters and leaves it.
class DEVOD_EXPORT RodeLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit RodeLineEdit(QWidget *parent = nullptr);

signals:
    void sigMouseHoverEnterChanged(bool bEnter);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
