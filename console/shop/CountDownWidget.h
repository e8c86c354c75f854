#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;

// Minutes, seconds and hundredths left, counted down in ticks of 10 ms: the
// count goes by ticks, so a late tick still takes only 10 ms off.
class CountDownWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;

    CountDownWidget(int digitsOnly, QWidget *parent);

    void startCountDown(qint64 ms);
    qint64 remaining() const { return m_remaining; }
    bool isRunning() const { return m_timer.isActive(); }
    // "mm:ss:hh" as shown.
    QString shownText() const;
    // How often the ticks come; a test gives them by hand.
    void setTickInterval(int ms) { m_timer.setInterval(ms); }

public slots:
    void tick();

signals:
    void sig_countDownFinished();

private:
    qint64 m_remaining = 0;
    QTimer m_timer;
    QLabel *m_digits[3] = {};
};
