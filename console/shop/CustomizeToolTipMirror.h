#pragma once

#include <QFrame>

class QLabel;
class QTimer;

// The painted hint whose arrow points down: it stands above (x, y) and may
// wrap its text. One per process; it hides after 5 s or at the first click,
// wheel turn, focus change or window (de)activation anywhere in the program.
class CustomizeToolTipMirror : public QFrame
{
    Q_OBJECT
public:
    static CustomizeToolTipMirror *getInstance();

    // wrapWidth 0 or less keeps the text on one line, centred; otherwise it
    // wraps at that width, aligned left.
    void showTip(int x, int y, const QString &text, int wrapWidth);

    QLabel *textLabel() const { return m_textLabel; }
    QTimer *hideTimer() const { return m_hideTimer; }
    int wrapWidth() const { return m_wrapWidth; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CustomizeToolTipMirror();
    void layoutTip();

    QLabel *m_textLabel;
    QTimer *m_hideTimer;
    int m_wrapWidth = -1;
};
