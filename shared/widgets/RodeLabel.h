#pragma once

#include "devod_global.h"

#include <QLabel>

// A label that reports hover, can be auto-hidden without losing the visibility
// callers asked for, and clicks when the pointer barely moved while pressed.
class DEVOD_EXPORT RodeLabel : public QLabel
{
    Q_OBJECT
public:
    explicit RodeLabel(QWidget *parent = nullptr);
    explicit RodeLabel(const QString &text, QWidget *parent = nullptr);

    void setAutoHide(bool autoHide);
    void setVisible(bool visible) override;

signals:
    void sigMouseHoverEnterChanged(bool bEnter);
    void sigClick();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_autoHide = 0;
    bool m_ownVisible = true;
    bool m_pressed = false;
    bool m_moved = false;
    QPoint m_pressGlobalPos;
};
