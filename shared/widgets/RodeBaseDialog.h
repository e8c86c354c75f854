#pragma once

#include "devod_global.h"
#include "widgets/BossKeyProcessor.h"

#include <QDialog>
#include <QList>

class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QTimer;
class QToolButton;
class RodeLabel;
class RodeTitleWidget;

// Fixed underlying type: callers may pass any number, which is refused.
enum DIALOG_BUTTON_TYPE : int {
    DIALOG_BUTTON_CLOSE = 0,
    DIALOG_BUTTON_RESTORE = 1,
    DIALOG_BUTTON_MAXIMIZE = 2,
    DIALOG_BUTTON_MINIMIZE = 3,
};

// Border hit-test codes, as the window system numbers them.
enum RodeHitCode {
    HIT_NONE = 0,
    HIT_LEFT = 10,
    HIT_RIGHT = 11,
    HIT_TOP = 12,
    HIT_TOPLEFT = 13,
    HIT_TOPRIGHT = 14,
    HIT_BOTTOM = 15,
    HIT_BOTTOMLEFT = 16,
    HIT_BOTTOMRIGHT = 17,
};

// The window base of the whole system: a frameless dialog that draws its own
// title bar and border, moves and resizes itself with the mouse, masks itself
// while a sheet child is open, slides tips in from its top edge and takes part
// in the boss key. Its looks come from the application style sheet.
class DEVOD_EXPORT RodeBaseDialog : public QDialog, public BossKeyProcessor
{
    Q_OBJECT
public:
    RodeBaseDialog(QWidget *parent, const QString &title, int margin);
    ~RodeBaseDialog() override;

    // Where a dialog built by its owner, not by a subclass, lays out its widgets.
    QWidget *contentWidget() const { return m_contentWidget; }

    void setTitle(const QString &title);
    void setFrameTitle(const QString &title);
    void setFrameIcon(const QPixmap &icon, int spacing);
    void setFrameIcon(const QString &path, int spacing);
    QToolButton *getTitleButton(DIALOG_BUTTON_TYPE type) const;

    void insertItemAfterItem(QWidget *item, QWidget *after);
    void removeTitleItem(QWidget *item);
    void layoutTitleItems();

    void setWindowResizeEnabled(bool enabled);
    void setEnableDrag(bool enabled);
    void setEnableDragBody(bool enabled);
    void setEnableDirection(QList<int> directions);
    void setDrawDirection(QList<int> directions);

    void setSheetMode();
    void setStaysOnTop(bool onTop);
    bool isStaysOnTop();
    bool isFullSrc() const;
    void center(QWidget *ref);

    virtual int winHitTest(QMouseEvent *event);
    QRect caculateWindowRect(int dx, int dy, int hitCode, const QRect &from) const;
    void setFrameCursor(long hitCode);

signals:
    void showMask(bool bShow);

public slots:
    void setVisible(bool visible) override;
    void slotShowSmall();
    void slotShowMaxRestore();
    void setShowNormal();
    void slotShowMask(bool bShow);
    void showTipAnimation(QString strTip);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // A left double click within the title bar's height: the one that toggles
    // maximized and normal.
    bool isTitleDoubleClick(const QMouseEvent *event) const;

    QLabel *m_frameIconLabel = nullptr;
    RodeLabel *m_titleLabel = nullptr;
    RodeTitleWidget *m_titleWidget = nullptr;
    QWidget *m_contentWidget = nullptr;
    QWidget *m_maskWidget = nullptr;
    QList<QWidget *> m_titleItems;
    QToolButton *m_minimizeButton = nullptr;
    QToolButton *m_maximizeButton = nullptr;
    QToolButton *m_restoreButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QHBoxLayout *m_titleItemLayout = nullptr;
    bool m_maximized = false;
    bool m_maximizeEnabled = false;
    bool m_fullScreen = false;
    int m_margin = 0;
    bool m_pressing = false;
    bool m_resizeEnabled = false;
    bool m_dragEnabled = true;
    bool m_dragBodyEnabled = false;
    int m_resizeHit = 0;
    QPoint m_pressPos;
    QPoint m_pressGlobalPos;
    QRect m_pressGeometry;
    QList<int> m_enableDirections;
    QList<int> m_drawDirections;
    int m_titleButtonHeight = 0;
    int m_titleButtonWidth = 0;
    QLabel *m_tipLabel = nullptr;
    QPropertyAnimation *m_tipAnimation = nullptr;
    bool m_tipRunning = false;
    bool m_maskWithTip = true;
    QTimer *m_tipTimer = nullptr;
};
