#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class CustomizeToolTipEx;
class TrayWidget;

// The window's pop-up messages: at most one per kind (0 a message, 1 a saved
// screenshot with a link to its folder), stacked upwards from the bottom
// right of the screen that holds the window. It also owns the painted tip
// the toolbar buttons share. One per process; nothing shows while the boss
// key hides the program or it runs in the background.
class PopMessageManager : public QObject
{
    Q_OBJECT
public:
    static PopMessageManager *instance();

    // Shows the pop-up of the kind, or renews its texts, place and life.
    void showTrayMessage(int kind, const QString &title, const QString &content);

    CustomizeToolTipEx *sharedTip() const { return m_tip; }
    TrayWidget *trayWidget(int kind) const;
    // The pop-ups on screen, lowest first.
    QList<TrayWidget *> stack() const;

    // A new pop-up of the kind, or null for a kind that does not exist.
    static TrayWidget *createTrayWidget(int kind);

public slots:
    void onMessageWidgetHide();
    void slotBossKeyActivated(QVariant *data);
    void slotBossKeyRestored(QVariant *data);

private:
    PopMessageManager();
    void arrangeMessages();

    static constexpr int kKinds = 2;
    QPointer<TrayWidget> m_widgets[kKinds];
    QList<QPointer<TrayWidget>> m_stack;
    QPointer<TrayWidget> m_pending;
    CustomizeToolTipEx *m_tip;
    bool m_bossKey = false;
};
