#pragma once

#include "devod_global.h"

#include <QToolButton>

// A tool button that reports one enter and one leave per visit and can be
// auto-hidden without losing the visibility callers asked for.
class DEVOD_EXPORT RodeToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit RodeToolButton(QWidget *parent = nullptr);

    void setAutoHide(bool autoHide);
    void setVisible(bool visible) override;

signals:
    void sigMouseEnter(QEvent *evt);
    void sigMouseLeave(QEvent *evt);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_entered = false;
    int m_autoHide = 0;
    bool m_ownVisible = true;
};
