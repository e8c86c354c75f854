#pragma once

#include <QFrame>
#include <QString>
#include <QTimer>

class QPushButton;
class RodeLabel;

// The login dialog's one-line tip bar: a tip that fits is centred with the
// close button; a longer one scrolls from right to left, pausing while the
// mouse is over the bar. A hidden bar does not scroll.
class AdInfoBarrageView : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMoveMsecs = 20;

    explicit AdInfoBarrageView(QWidget *parent);

    void setBarrageText(const QString &text);
    void moveStep();

    QWidget *view() const { return m_view; }
    RodeLabel *label() const { return m_label; }
    QPushButton *closeButton() const { return m_closeButton; }
    bool isScrolling() const { return m_moveTimer.isActive(); }

signals:
    void sig_showLoginTip(QString strTip);
    void sig_closeAd();

public slots:
    void onMoveTimeout();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Places the text for the bar's current size and starts it from the right.
    void placeText();

    QWidget *m_view = nullptr;
    RodeLabel *m_label = nullptr;
    QPushButton *m_closeButton = nullptr;
    QString m_text;
    int m_offset = 0;
    bool m_scrolls = false;
    bool m_hovered = false;
    QTimer m_moveTimer;
};
