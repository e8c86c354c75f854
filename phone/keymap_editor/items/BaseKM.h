#pragma once

#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QString>

class QPainter;

// A gamepad control placed on the overlay: a button or hat direction, or one
// of the two sticks. Positions are fractions of the overlay's size, so the
// item survives any resize; the pixel geometry is derived by subclasses.
class BaseKM
{
public:
    // Gamepad key ids.
    enum : int {
        kHatUp = 33,
        kHatDown = 34,
        kHatLeft = 35,
        kHatRight = 36,
        kLeftStick = 37,
        kRightStick = 38,
        // Added to a button or hat id pressed together with the right stick.
        kCombination = 1000,
    };
    enum Type : int { Button = 0, LeftStick = 1, RightStick = 2 };

    BaseKM() = default;
    BaseKM(const BaseKM &) = delete;
    BaseKM &operator=(const BaseKM &) = delete;
    virtual ~BaseKM() = default;

    virtual void paint(QPainter *painter, int mode, bool selected, bool hovered, bool settingHovered,
                       int transparency, bool noSettingButton);
    virtual bool contains(const QPoint &p) const;
    virtual QRect deleteButtonRect() const;
    virtual QRect settingButtonRect() const;

    bool keyAssignable() const { return m_keyAssignable; }
    int group() const { return m_group; }
    int type() const { return m_type; }
    int key() const { return m_key; }
    void setKey(int key) { m_key = key; }
    QString macro() const { return m_macro; }
    void setMacro(const QString &macro) { m_macro = macro; }
    QPointF pos() const { return m_pos; }
    void setPos(const QPointF &pos) { m_pos = pos; }
    // delta in fractions of the overlay's size.
    void moveBy(const QPointF &delta) { m_pos += delta; }

protected:
    bool m_keyAssignable = false;
    int m_group = 0;
    int m_type = Button;
    int m_key = 0;
    QString m_macro;
    QPointF m_pos;
    QPixmap m_icon;
    QPixmap m_selectedIcon;
    QPixmap m_hintIcon;
};
