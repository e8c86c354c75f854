#pragma once

#include "keymap_editor/items/BaseKM.h"

#include <QPoint>
#include <QRect>

class QFont;
class QWidget;

// A gamepad item of the overlay: a button that taps its point, the left stick
// with its range square, or the right stick with its four range bars and
// sensitivity slider. Rectangles are overlay pixels derived by layout() from
// the fractions and the overlay's current size.
class JoyKM : public BaseKM
{
public:
    static constexpr float kMinLStickRange = 0.078125f;
    static constexpr float kMinRStickRange = 0.15625f;
    static constexpr float kDefaultSensitivity = 0.75f;

    // area is the overlay whose size the fractions refer to; not owned, may be
    // null (every rectangle then sits at the origin).
    JoyKM(int group, int key, const QPointF &pos, int type, const QWidget *area);

    void paint(QPainter *painter, int mode, bool selected, bool hovered, bool settingHovered, int transparency,
               bool noSettingButton) override;
    bool contains(const QPoint &p) const override;
    QRect deleteButtonRect() const override;
    QRect settingButtonRect() const override { return m_settingRect; }

    void setLStickRange(float range);
    void setRStickRange(float rangeX, float rangeY);
    void setSensitivity(float sensitivity);
    float lStickRange() const { return m_lStickRange; }
    float rStickRangeX() const { return m_rStickRangeX; }
    float rStickRangeY() const { return m_rStickRangeY; }
    float sensitivity() const { return m_sensitivity; }
    QRect sliderCursorRect() const { return m_sliderCursor; }

    QString keyText() const { return m_keyText; }
    void updateKeyText(bool xbox);
    void layout();
    void moveRects(const QPoint &delta);
    // Moves the slider handle by delta.y when it stays on its track.
    void dragSensitivity(const QPoint &delta);

    QRect bodyRect() const { return m_bodyRect; }
    QRect hintRect() const { return m_hintRect; }
    QRect lRangeRect() const { return m_lRangeRect; }
    QRect rRangeTop() const { return m_rRangeTop; }
    QRect rRangeBottom() const { return m_rRangeBottom; }
    QRect rRangeLeft() const { return m_rRangeLeft; }
    QRect rRangeRight() const { return m_rRangeRight; }
    QRect sliderDock() const { return m_sliderDock; }

    // The bold label font at a pixel size (16 edit, 13 play).
    static QFont labelFont(int pixelSize);

private:
    QSize areaSize() const;
    QRect pictureRect(const QPixmap &picture, const QSize &area) const;
    void paintRightStickRange(QPainter *painter) const;

    const QWidget *m_area = nullptr;
    float m_lStickRange = kMinLStickRange;
    float m_rStickRangeX = kMinRStickRange;
    float m_rStickRangeY = kMinRStickRange;
    float m_sensitivity = kDefaultSensitivity;
    QString m_keyText;
    QRect m_bodyRect;
    QRect m_hintRect;
    QRect m_settingRect;
    QRect m_lRangeRect;
    QRect m_rRangeTop;
    QRect m_rRangeBottom;
    QRect m_rRangeLeft;
    QRect m_rRangeRight;
    QRect m_sliderDock;
    QRect m_sliderCursor;
    QPixmap m_macroHintIcon;
};
