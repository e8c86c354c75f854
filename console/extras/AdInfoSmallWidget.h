#pragma once

#include "extras/AdInfo.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class AdInfoItemWidget;
class QAction;
class QMenu;
class QPushButton;

// A 16:9 advert area of a page: cross-fades through the adverts of one list
// (kind 0: after-login banners, kind 1: product adverts) every 30 seconds,
// with a menu holding "do not show again" and a close button.
class AdInfoSmallWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRotationMsecs = 30000;
    static constexpr int kFadeMsecs = 1000;

    AdInfoSmallWidget(int kind, QWidget *parent);

    void enableAd();
    void refreshItems();

    QList<AdInfoItemWidget *> items() const { return m_items; }
    QPushButton *menuButton() const { return m_menuButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QAction *notShowAgainAction() const { return m_notShowAgain; }
    QTimer *rotationTimer() { return &m_timer; }

public slots:
    void checkShowAd();
    void onTimeout();
    void onbtnClickMenu();
    void onbtnClickCloseAd();
    void onmenuClickNotShowAgain(bool bChecked);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<AdInfo> currentList() const;
    int indexInList(const QString &id) const;
    void placeChrome();

    int m_kind;
    QList<AdInfoItemWidget *> m_items;
    QPushButton *m_menuButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QAction *m_notShowAgain = nullptr;
    QPointer<QMenu> m_menu;
    QTimer m_timer;
    bool m_rotate = true;
    bool m_allowed = true;
};
