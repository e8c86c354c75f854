/*
 * Turns a gamepad item's fractional position into overlay pixels, draws it and hit-tests it. The
 * constructor only stores values and loads pictures, so a button needs updateKeyText() before
 * layout(), whose label widths depend on the text, and painting or hit tests need layout() first.
 * A drag shifts the finished rectangles through moveRects(), while dragSensitivity() works
 * backwards from the slider handle to the value. The setters leave the rectangles alone, so bars
 * and handle follow at the next layout().
 */
#include "keymap_editor/items/JoyKM.h"

#include "common/StyleHelpers.h"
#include "util/DisplayScale.h"
#include "util/PixmapStretch.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <cmath>

namespace {

QPixmap joyPicture(const char *path)
{
    return QPixmap(adjusteResourcePath(QLatin1String(path)));
}

// Toward zero, and bounded so that a wild fraction can never overflow.
int truncated(double value)
{
    // Converting NaN to int is undefined, and qBound cannot be relied on to remove it, hence the
    // separate zero.
    if (!std::isfinite(value))
        return 0;
    return int(std::trunc(qBound(-1.0e6, value, 1.0e6)));
}

// Ranges beyond the whole overlay mean nothing; non-finite ones take the least.
float boundedRange(float value, float least)
{
    // The finite check catches NaN, for which value < least is false. With least 0.078125, 0.01
    // gives 0.078125 and 3 gives 1, but infinity gives 0.078125.
    if (!std::isfinite(value) || value < least)
        return least;
    return qMin(value, 1.0f);
}

QString joyText(const char *source)
{
    return QCoreApplication::translate("QObject", source);
}

// Widens rect around its centre when text does not fit with a margin.
void fitLabel(QRect &rect, const QString &text, const QFont &font)
{
    // A null rectangle means the picture did not load; it stays null so that paint() skips the
    // item.
    if (rect.isNull())
        return;
    const int tw = QFontMetrics(font).horizontalAdvance(text);
    if (rect.width() >= tw + 15)
        return;
    // Only the horizontal edges change. A box from 0 to 39 with text 60 wide fails 40 >= 75 and
    // becomes -18 to 58, which is 77 wide around nearly the same centre.
    const int left = (rect.left() + rect.right()) / 2 - (tw + 5) / 2 - 5;
    rect.setLeft(left);
    rect.setRight(left + tw + 16);
}

QColor labelOutline(double opacity)
{
    QColor c(0, 0, 0, 100);
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

} // namespace

JoyKM::JoyKM(int group, int key, const QPointF &pos, int type, const QWidget *area)
    : m_area(area)
{
    m_group = group;
    m_key = key;
    m_pos = pos;
    m_type = type;
    // Only a button accepts a key or has a macro picture. An unknown type gets no body picture,
    // which leaves its edit rectangle null.
    switch (type) {
    case Button:
        m_icon = joyPicture(":/keymapping/click_joystick.png");
        m_selectedIcon = joyPicture(":/keymapping/click_joystick_highlight.png");
        m_macroHintIcon = joyPicture(":/keymapping/circle_min_macros.png");
        m_keyAssignable = true;
        break;
    case LeftStick:
        m_icon = joyPicture(":/keymapping/Lstick.png");
        m_selectedIcon = m_icon;
        break;
    case RightStick:
        m_icon = joyPicture(":/keymapping/Rstick.png");
        m_selectedIcon = m_icon;
        break;
    default:
        break;
    }
    m_hintIcon = joyPicture(":/keymapping/circle_min.png");
}

// layout() and paint() must ask for the same sizes, or the text measured is not the text drawn.
QFont JoyKM::labelFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QString::fromUtf8("微软雅黑"), QString::fromUtf8("宋体"), QStringLiteral("Tahoma")});
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

void JoyKM::setLStickRange(float range)
{
    m_lStickRange = boundedRange(range, kMinLStickRange);
}

void JoyKM::setRStickRange(float rangeX, float rangeY)
{
    m_rStickRangeX = boundedRange(rangeX, kMinRStickRange);
    m_rStickRangeY = boundedRange(rangeY, kMinRStickRange);
}

// Zero and non-finite values become 0.75, so zero cannot be used to mean "no movement".
void JoyKM::setSensitivity(float sensitivity)
{
    // A stored value off the slider's scale is kept: the runtime reads it as
    // it is, and an untouched stick must save what it was given.
    m_sensitivity = !std::isfinite(sensitivity) || sensitivity == 0.0f ? kDefaultSensitivity : sensitivity;
}

// Strips the combination offset, names the base id and adds the stick as a suffix: 1005 is id 5,
// so "LB" with xbox or "Joy_5" without, then " + " and the right stick's name. Ids 13 to 32 have
// no xbox name and are numbered in both modes.
void JoyKM::updateKeyText(bool xbox)
{
    const int n = m_key > kCombination ? m_key - kCombination : m_key;
    static const char *const xboxNames[] = {"A", "B", "X", "Y", "LB", "RB", "BACK", "START", "L", "R", "LT", "RT"};
    static const char *const hatNames[] = {"Joy_Up", "Joy_Down", "Joy_Left", "Joy_Right"};
    if (n >= 1 && n <= 12 && xbox)
        m_keyText = QLatin1String(xboxNames[n - 1]);
    else if (n >= 1 && n <= 32)
        m_keyText = QStringLiteral("Joy_%1").arg(n);
    else if (n >= kHatUp && n <= kHatRight)
        m_keyText = joyText(hatNames[n - kHatUp]);
    if (m_key > kCombination)
        m_keyText += QStringLiteral(" + ") + joyText("Joy_RightStick");
}

QSize JoyKM::areaSize() const
{
    return m_area ? m_area->size() : QSize(0, 0);
}

QRect JoyKM::pictureRect(const QPixmap &picture, const QSize &area) const
{
    if (picture.isNull())
        return QRect();
    const int w = picture.width();
    const int h = picture.height();
    // Halves are whole numbers and the right edge is inclusive: at 0.5 of a 1000 wide overlay, a
    // 41 wide picture spans 480 to 520.
    const int left = truncated(m_pos.x() * area.width() - w / 2);
    const int top = truncated(m_pos.y() * area.height() - h / 2);
    return QRect(QPoint(left, top), QPoint(left + w - 1, top + h - 1));
}

void JoyKM::layout()
{
    const QSize area = areaSize();
    const int W = area.width();
    const int H = area.height();
    m_bodyRect = pictureRect(m_icon, area);
    m_hintRect = pictureRect(m_hintIcon, area);
    if (m_type == Button) {
        // The fit comes first because the setting button hangs on the right edge of the widened
        // box.
        fitLabel(m_bodyRect, m_keyText, labelFont(16));
        fitLabel(m_hintRect, m_keyText, labelFont(13));
        const QPixmap edit = joyPicture(":/keymapping/editItem.png");
        const int left = m_bodyRect.right() + 1;
        const int bottom = m_bodyRect.bottom() + 1;
        m_settingRect = QRect(QPoint(left, bottom - edit.height() + 1), QPoint(left + edit.width() - 1, bottom));
    } else if (m_type == LeftStick) {
        // Both sides come from the width, so the range stays square on any overlay: 1000 wide at
        // 0.078125 gives 78, a square of 156 pixels.
        const int d = truncated(double(W) * m_lStickRange);
        m_lRangeRect = QRect(truncated(m_pos.x() * W - d), truncated(m_pos.y() * H - d), 2 * d, 2 * d);
    } else if (m_type == RightStick) {
        const QRect &b = m_bodyRect;
        const int bw = b.width();
        const int bh = b.height();
        const int cx = (b.left() + b.right()) / 2;
        const int cy = (b.top() + b.bottom()) / 2;
        const int t = joyPicture(":/keymapping/RstickRange.png").height();
        const int rx = truncated(double(W) * m_rStickRangeX);
        const int ry = truncated(double(H) * m_rStickRangeY);
        const int barTop = cy - t / 2;
        // The bar ends about rx from the stick's centre. With the body at 470 to 529 and rx 156,
        // rightEnd is 654, so the right bar spans 539 to 654 and the mirrored left one 344 to 459.
        // A range ending inside the gap gives an invalid rectangle, which paintRightStickRange()
        // skips.
        const int rightEnd = b.right() + rx - bw / 2 - 1;
        m_rRangeRight = QRect(QPoint(b.right() + 10, barTop), QPoint(rightEnd, barTop + t - 1));
        m_rRangeLeft = QRect(QPoint(b.left() + b.right() - rightEnd - 1, barTop), QPoint(b.left() - 11, barTop + t - 1));
        const int barLeft = cx - t / 2;
        m_rRangeBottom = QRect(QPoint(barLeft, b.bottom() + 10), QPoint(barLeft + t - 1, b.bottom() + ry - bh / 2 - 1));
        m_rRangeTop = QRect(QPoint(barLeft, b.top() - (ry - bh / 2)), QPoint(barLeft + t - 1, b.top() - 11));
        const QPixmap dock = joyPicture(":/keymapping/touchSlideDock.png");
        const QPixmap cursor = joyPicture(":/keymapping/touchSlideCursor.png");
        const int e = cy - dock.height() / 2 + 1;
        // Clamped for the handle only; m_sensitivity keeps its value. The top of the track stands
        // for 1: with a 120 high dock and a 20 high handle, 0.75 puts the handle 25 below the
        // dock's top.
        const double onScale = qBound(0.0, double(m_sensitivity), 1.0);
        const int f = truncated((dock.height() - cursor.height()) * (1.0 - onScale));
        m_sliderDock = QRect(b.right() + 20, e, dock.width(), dock.height());
        m_sliderCursor = QRect(b.right() + 20, e + f, cursor.width(), cursor.height());
    }
}

// Shifts pixels only. Unless m_pos gets the same move in fractions, the next layout() puts the
// item back.
void JoyKM::moveRects(const QPoint &delta)
{
    m_bodyRect.translate(delta);
    m_hintRect.translate(delta);
    if (m_type == Button) {
        m_settingRect.translate(delta);
    } else if (m_type == LeftStick) {
        m_lRangeRect.translate(delta);
    } else if (m_type == RightStick) {
        for (QRect *r : {&m_rRangeTop, &m_rRangeBottom, &m_rRangeLeft, &m_rRangeRight, &m_sliderDock, &m_sliderCursor})
            r->translate(delta);
    }
}

void JoyKM::dragSensitivity(const QPoint &delta)
{
    // Horizontal movement is ignored, and a step that would leave the track is dropped whole
    // rather than cut short at the end.
    const QRect moved = m_sliderCursor.translated(0, delta.y());
    if (moved.top() < m_sliderDock.top() || moved.bottom() > m_sliderDock.bottom())
        return;
    m_sliderCursor = moved;
    const int travel = (m_sliderDock.bottom() - m_sliderDock.top()) - (moved.bottom() - moved.top());
    // Without travel, as when the handle is as tall as the track, the division below would be by
    // zero.
    if (travel <= 0)
        return;
    // The inverse of layout(): on a track from 0 to 119, a handle at 25 to 44 has 75 of 100 left
    // below it, so 0.75. At the very bottom 0.01 is stored, since setSensitivity() would turn a
    // saved 0 into the default.
    const float s = float(m_sliderDock.bottom() - moved.bottom()) / float(travel);
    m_sensitivity = s == 0.0f ? 0.01f : s;
}

bool JoyKM::contains(const QPoint &p) const
{
    switch (m_type) {
    case Button:
        return m_bodyRect.contains(p) || m_settingRect.contains(p);
    case LeftStick:
        return m_bodyRect.contains(p) || m_lRangeRect.contains(p);
    case RightStick:
        return m_bodyRect.contains(p) || m_rRangeTop.contains(p) || m_rRangeBottom.contains(p)
            || m_rRangeLeft.contains(p) || m_rRangeRight.contains(p) || m_sliderDock.contains(p);
    default:
        return false;
    }
}

QRect JoyKM::deleteButtonRect() const
{
    // A 23 pixel square in the body's top right corner. It overlaps the body, where contains() is
    // true as well, so a click has to be tested against this one first.
    return QRect(QPoint(m_bodyRect.right() - 22, m_bodyRect.top()), QPoint(m_bodyRect.right(), m_bodyRect.top() + 22));
}

void JoyKM::paint(QPainter *painter, int mode, bool selected, bool hovered, bool settingHovered, int transparency,
                  bool noSettingButton)
{
    // Mode 0 draws the editing form in m_bodyRect, mode 1 the hint in m_hintRect. Transparency
    // counts only in mode 1.
    if (mode != 0 && mode != 1)
        return;
    const QRect box = mode == 0 ? m_bodyRect : m_hintRect;
    QPixmap pic;
    double opacity = 1.0;
    if (mode == 0) {
        pic = selected ? m_selectedIcon : m_icon;
    } else {
        // The macro picture is loaded for buttons alone, so a stick with a macro keeps the plain
        // hint.
        pic = (!m_macro.isEmpty() && !m_macroHintIcon.isNull()) ? m_macroHintIcon : m_hintIcon;
        pic = pixmapWithOpacity(pic, transparency);
        opacity = transparencyToOpacity(transparency);
    }
    if (box.isNull() || pic.isNull())
        return;
    const QFont font = labelFont(mode == 0 ? 16 : 13);
    QColor fill(Qt::white);
    fill.setAlphaF(fill.alphaF() * opacity);
    const QColor outline = labelOutline(opacity);

    painter->save();
    // paintRightStickRange() takes its label's font and colour from the painter, so both must be
    // set before it runs.
    painter->setFont(font);
    painter->setPen(Qt::white);
    // A box widened by fitLabel() is at least 3 pixels wider than the picture it was made from, so
    // it passes this test and gets a stretched picture.
    if (box.width() - 1 >= pic.width()) {
        const int w = pic.width();
        const int h = pic.height();
        pic = stretchPixmap(w / 2 - 1, h / 2 - 1, w / 2 - 1, h / 2 - 1, pic, box.size());
    }
    painter->drawPixmap(box, pic);
    const auto centredText = [&](const QString &text) {
        drawOutlinedText(painter, box.left(), box.top(), box.right(), box.bottom(), text, font, outline, fill);
    };
    if (m_type == LeftStick) {
        if (mode == 1)
            centredText(QStringLiteral("L"));
        else
            painter->drawPixmap(m_lRangeRect,
                                joyPicture(hovered ? ":/keymapping/navi_bg_hl.png" : ":/keymapping/navi_bg.png"));
    } else if (m_type == RightStick) {
        if (mode == 1)
            centredText(QStringLiteral("R"));
        else if (hovered)
            paintRightStickRange(painter);
    } else if (m_type == Button) {
        if (!noSettingButton && mode == 0 && m_key <= kCombination)
            painter->drawPixmap(m_settingRect, joyPicture(hovered && settingHovered ? ":/keymapping/editItem_hover.png"
                                                                                 : ":/keymapping/editItem.png"));
        if (!m_keyText.isEmpty())
            centredText(m_keyText);
    }
    painter->restore();
}

void JoyKM::paintRightStickRange(QPainter *painter) const
{
    const QPixmap bar = joyPicture(":/keymapping/RstickRange.png");
    if (!bar.isNull()) {
        // The outer end (the picture's right) keeps its shape; the inner
        // first column stretches.
        const auto along = [&bar](const QSize &size) {
            return stretchPixmap(0, 0, bar.width() - 1, 0, bar, size);
        };
        // The clockwise turn points the picture's right end downward, which suits the bottom bar
        // as it is; the top bar needs a further half turn, as the left one does.
        const QPixmap upright = bar.transformed(QTransform().rotate(90));
        const auto across = [&upright](const QSize &size) {
            return stretchPixmap(0, 0, 0, upright.height() - 1, upright, size);
        };
        if (m_rRangeRight.isValid())
            painter->drawPixmap(m_rRangeRight, along(m_rRangeRight.size()));
        if (m_rRangeLeft.isValid())
            painter->drawPixmap(m_rRangeLeft, along(m_rRangeLeft.size()).transformed(QTransform().rotate(180)));
        if (m_rRangeBottom.isValid())
            painter->drawPixmap(m_rRangeBottom, across(m_rRangeBottom.size()));
        if (m_rRangeTop.isValid())
            painter->drawPixmap(m_rRangeTop, across(m_rRangeTop.size()).transformed(QTransform().rotate(180)));
    }
    painter->drawPixmap(m_sliderDock, joyPicture(":/keymapping/touchSlideDock.png"));
    painter->drawPixmap(m_sliderCursor, joyPicture(":/keymapping/touchSlideCursor.png"));
    // A stored sensitivity may be any finite number; the label stays within int.
    const double shown = qBound(-1e6, (double(m_sensitivity) + 0.005) * 100, 1e6);
    // The half percent added above makes the truncation round: 0.29 held as a float is slightly
    // less, and would otherwise show as 28.
    const QString percent = QStringLiteral("%1%").arg(int(std::trunc(shown)));
    drawOutlinedText(painter, m_sliderDock.right() - 40, m_sliderDock.top() - 20, m_sliderDock.right(),
                     m_sliderDock.top(), percent, painter->font(), QColor(0, 0, 0, 100), painter->pen().color());
}
