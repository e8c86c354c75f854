#pragma once

#include <QFrame>

class QLabel;
class QTimer;

// A hint balloon of fixed size that lives inside a page, in two looks: the
// bordered one hangs below a point, the orange one stands above it. It hides
// itself after 10 s.
class CustomizeToolTipEx : public QFrame
{
    Q_OBJECT
public:
    CustomizeToolTipEx(int withBorder, QWidget *parent);

    // (x, y) in the parent's coordinates.
    void showTip(int x, int y, const QString &text);

    QLabel *textLabel() const { return m_textLabel; }
    QTimer *hideTimer() const { return m_hideTimer; }
    int withBorder() const { return m_withBorder; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_textLabel;
    QTimer *m_hideTimer;
    int m_withBorder;
};
