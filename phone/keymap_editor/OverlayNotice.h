#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QTimer;
class QWidget;
class Tips;

// A word from the editor that the pointer's hover does not take away: why a
// drop was refused, what a new pad button waits for, why a save did not
// happen. It stands beside a point of the picture and inside it, and goes
// after a while or when its cause is gone.
class OverlayNotice : public QObject
{
    Q_OBJECT
public:
    // How long a notice stays by default.
    static constexpr int kShownMs = 4000;

    explicit OverlayNotice(QWidget *overlay);

    // Shows text centred below near; shownMs 0 keeps it until hide().
    void show(const QString &text, const QPoint &near, bool warning, int shownMs = kShownMs);
    void hide();
    bool isShown() const;
    QString text() const;
    Tips *label() const { return m_label; }

private:
    QWidget *m_overlay;
    Tips *m_label;
    QTimer *m_timer;
};
