#pragma once

#include "devod_global.h"

#include <QPushButton>

// A push button that reports hover and can be auto-hidden without losing the
// visibility callers asked for.
class DEVOD_EXPORT RodePushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit RodePushButton(QWidget *parent = nullptr);
    explicit RodePushButton(const QString &text, QWidget *parent = nullptr);

    void setAutoHide(bool autoHide);
    void setVisible(bool visible) override;

signals:
    void sigMouseHoverEnterChanged(bool bEnter);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_autoHide = 0;
    bool m_ownVisible = true;
};
