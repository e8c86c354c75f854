#pragma once

#include "shop/ShopRecords.h"

#include <QPointer>
#include <QPushButton>
#include <QRect>

class QAbstractAnimation;
class QLabel;

// A package tile: the package name, and beside it, while the tile is checked,
// a pill with the package's description. The tile's width follows the two.
class SetmealItemWidget : public QPushButton
{
    Q_OBJECT
public:
    SetmealItemWidget(const ShopPackage &package, QWidget *parent);

    struct Geometry
    {
        int width = 0;
        QRect nameRect;
        QRect tipRect;
    };
    // The tile's width and the labels' rectangles for these text widths.
    static Geometry computeLayout(int nameWidth, int tipWidth, int height, int tipHeight, bool unfolded);

    void updateLayout(bool animate);
    void setAnimationEnabled(bool enabled) { m_animationEnabled = enabled; }
    void setCount(int count);
    void setPackage(const ShopPackage &package);
    // Without room the description stays folded, shown as the tool tip.
    void setTipRoom(bool room);
    bool tipRoom() const { return m_tipRoom; }
    int foldedWidth() const;
    int unfoldedWidth() const;

    const ShopPackage &package() const { return m_package; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *tipLabel() const { return m_tipLabel; }

public slots:
    void onbtnToggled();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setToggleLook();
    QString nameText() const;
    static int labelTextWidth(const QLabel *label);

    ShopPackage m_package;
    bool m_hovered = false;
    bool m_animationEnabled = true;
    bool m_tipRoom = true;
    int m_count = 0;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    QPointer<QAbstractAnimation> m_animation;
};
