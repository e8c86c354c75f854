#pragma once

#include <QFrame>

class QLabel;
class QTimer;

// The toolbar's painted tip: a title and an optional content in a box whose
// arrow on the left points at (x, y). PopMessageManager owns the one every
// tip button shares; it hides like every painted tip (after 5 s, or at the
// first click, wheel turn, focus change or window (de)activation).
class CustomizeToolTipEx : public QFrame
{
    Q_OBJECT
public:
    CustomizeToolTipEx();

    void showTip(int x, int y, const QString &title, const QString &content);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QTimer *hideTimer() const { return m_hideTimer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutTip();

    QLabel *m_titleLabel;
    QLabel *m_contentLabel;
    QTimer *m_hideTimer;
};
