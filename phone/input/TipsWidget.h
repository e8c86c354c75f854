#pragma once

#include "widgets/BossKeyProcessor.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QTimer;
class TipsItem;

// A short tip over the phone picture: a box slides down from the top in 19
// steps of 10 ms, stays for the given time and goes. One line: an optional
// icon, the message, and the key name inside it drawn in a frame. A window of
// its own over the picture, shaped to the box; every mouse, wheel and key
// event it gets is posted to the main window.
class TipsWidget : public QWidget, public BossKeyProcessor
{
    Q_OBJECT
public:
    explicit TipsWidget(QWidget *parent = nullptr);
    ~TipsWidget() override;

    void showTips(const QString &message, const QString &keyText, int duration, const QString &iconPath);

    // The banner's font and line for a widget size; items in line order with
    // x and y set for that step.
    struct Layout
    {
        QFont font;
        QRect box;
        std::vector<std::unique_ptr<TipsItem>> items;
    };
    Layout layoutFor(const QSize &size, int step) const;

    QString lastMessage() const { return m_message; }
    int step() const { return m_step; }
    bool isShowingTip() const;
    // Where input goes; the parent's window when none is set.
    void setInputTarget(QWidget *target) { m_target = target; }

public slots:
    void hideTips();
    void moveTips();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void shapeToBox();
    QWidget *inputTarget() const;
    void forwardMouse(QMouseEvent *event);
    void forwardKey(QKeyEvent *event);

    QString m_message;
    QString m_keyText;
    QString m_iconPath;
    int m_duration = 0;
    int m_step = 1;
    QTimer *m_hideTimer;
    QTimer *m_slideTimer;
    QWidget *m_target = nullptr;
};
