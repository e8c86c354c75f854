#pragma once

#include "devod_global.h"

#include <QEvent>
#include <QFrame>
#include <QPolygon>

class QLabel;
class QTimer;

// A painted tip: one text in a box whose arrow on the top edge points at
// (x, y). One per process; it hides itself after 5 s or at the first click,
// wheel turn, focus change or window (de)activation anywhere in the program.
class DEVOD_EXPORT CustomizeToolTip : public QFrame
{
    Q_OBJECT
public:
    static CustomizeToolTip *getInstance();

    // A negative maxWidth keeps the one set before; the text wraps at the
    // maximum width less the side padding.
    void showTip(int x, int y, const QString &text, int maxWidth, int alignment);

    QLabel *textLabel() const { return m_textLabel; }
    QTimer *hideTimer() const { return m_hideTimer; }

    // Whether an event of this type hides every painted tip.
    static bool hidesToolTips(QEvent::Type type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CustomizeToolTip();
    void layoutTip();

    QLabel *m_textLabel;
    QTimer *m_hideTimer;
};

// Cuts the widget to its box and arrow, so the corners are see-through also
// where no compositor blends translucent windows.
DEVOD_EXPORT void maskTipShape(QWidget *widget, const QRect &box, const QPolygon &arrow);

// Draws a tip's outline with a one-pixel pen and a solid fill, through a
// transparent picture of the widget's size so the corners stay see-through.
DEVOD_EXPORT void paintTipOutline(QWidget *widget, const QPolygon &outline, const QColor &pen, const QColor &fill);
