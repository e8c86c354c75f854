#pragma once

#include "storage/MsgInfo.h"

#include <QFrame>

class QLabel;

// The notice bar: a strip of icon and text that stands at the left edge or
// moves one pixel per step from right to left; a click follows the link.
class BarrageView : public QFrame
{
    Q_OBJECT
public:
    explicit BarrageView(QWidget *parent);

    void setMessage(const MsgInfo &info);
    void clear();
    // Moves the strip that many pixels to the left; false once it has left the bar.
    bool step(int pixels = 1);
    // Places a strip that fits the host's width at the left edge.
    bool placeStatic();
    void openLink();

    bool isHovered() const { return m_hovered; }
    QWidget *strip() const { return m_strip; }
    QString text() const;
    int stepCount() const { return m_stepCount; }

signals:
    void stopMsgPlay();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QWidget *m_strip;
    int m_stepCount = 0;
    bool m_pressed = false;
    bool m_hovered = false;
    QLabel *m_icon;
    QLabel *m_text;
    MsgInfo m_info;
};
