#pragma once

#include "devod_global.h"

#include <QComboBox>

// A combo box that reports hover; the list closing with the cursor outside ends the hover.
class DEVOD_EXPORT RodeComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit RodeComboBox(QWidget *parent = nullptr);

    void hidePopup() override;

signals:
    void sigMouseHoverEnterChanged(bool bEnter);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
