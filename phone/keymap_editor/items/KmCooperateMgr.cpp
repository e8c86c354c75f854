/*
 * Puts one key on two 60 px circles, a press point and a release point, and draws, hit-tests,
 * moves, saves and applies them as a single editor item. The two squares are the real positions;
 * the one inherited circle sub-item is moved onto whichever square is in use. updateHover records
 * the circle under the mouse, and moveBy, select, tipPosition and deleteButtonRect then act on
 * that circle, so hovering has to come first. Saving and applying to the runtime read the centres
 * of both squares and skip an item without a key.
 */
#include "keymap_editor/items/KmCooperateMgr.h"

#include "common/StyleHelpers.h"
#include "input/CooperateTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QPainter>

#include <cmath>

namespace {
// 180 / pi: std::atan2 yields radians, QPainter::rotate takes degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;

// The offset is 29, not 30, so that rectCenter gives the point back: x = 100 spans 71 to 130, and
// (71 + 130) / 2 truncates to 100.
QRect square60(const QPoint &p)
{
    return QRect(p.x() - 29, p.y() - 29, 60, 60);
}
} // namespace

KmCooperateMgr::KmCooperateMgr(int itemId, int key, const QPoint &pressPoint, const QPoint &releasePoint,
                               const QString &description, QObject *parent)
    : KmTouchMgr(itemId, pressPoint, key, description, parent)
    , m_pressRect(square60(pressPoint))
    , m_releaseRect(square60(releasePoint))
    , m_chain(adjusteResourcePath(QStringLiteral(":/keymapping/chain.png")))
{
    setTouchKind(5);
    // The sub-item starts on the press square, the same default rescale uses when the release
    // circle is not hovered.
    circle()->setRect(m_pressRect);
    circle()->setAcceptsWheel(false);
}

// Moves the hovered circle alone, so the two points can be placed independently; without a hovered
// circle nothing moves. The sub-item is set to the same square to stay in step with it.
void KmCooperateMgr::moveBy(const QPoint &offset)
{
    if (m_hoverPart == 1) {
        m_pressRect.translate(offset);
        circle()->setRect(m_pressRect);
    } else if (m_hoverPart == 2) {
        m_releaseRect.translate(offset);
        circle()->setRect(m_releaseRect);
    }
}

// Steps from each centre towards the other by half the square's width. With centres (100, 100) and
// (300, 100), a is -90 degrees and the ends are (130, 100) and (270, 100). At a distance of 50 the
// ends would be 130 and 120, the second inside the press square, so the result is false. Both
// outputs are written even then.
bool KmCooperateMgr::chainEnds(QPoint &start, QPoint &end) const
{
    const QPoint p = rectCenter(m_pressRect);
    const QPoint r = rectCenter(m_releaseRect);
    const double a = std::atan2(double(p.x() - r.x()), double(p.y() - r.y()));
    const double s = m_pressRect.width() * 0.5;
    start = QPoint(int(p.x() - std::sin(a) * s), int(p.y() - std::cos(a) * s));
    end = QPoint(int(r.x() + std::sin(a) * s), int(std::cos(a) * s + r.y()));
    return !m_pressRect.contains(end) && !m_releaseRect.contains(start);
}

void KmCooperateMgr::paintEdit(QPainter *painter)
{
    KmBaseItem *item = circle();
    if (!item)
        return;
    const QString text = item->keyText();
    const bool mouse = isMouseKeyText(text);
    const bool conflict = item == conflictItem();
    // For a mouse key the icon is composed into the picture, conflict colouring included; other
    // keys get the bare picture here and their text further down.
    const auto picture = [&](const char *path) {
        return mouse ? keyIconPixmap(QLatin1String(path), text, conflict)
                     : QPixmap(adjusteResourcePath(QLatin1String(path)));
    };
    painter->drawPixmap(m_pressRect, picture(m_selectedPart == 1 ? ":/keymapping/cooperateKey_down_hover.png"
                                                                  : ":/keymapping/cooperateKey_down.png"));
    painter->drawPixmap(m_releaseRect, picture(m_selectedPart == 2 ? ":/keymapping/cooperateKey_up_hover.png"
                                                                    : ":/keymapping/cooperateKey_up.png"));
    if (!mouse && !text.isEmpty()) {
        for (const QRect &r : {m_pressRect, m_releaseRect})
            drawOutlinedText(painter, r.left(), r.top(), r.right(), r.bottom(), text, painter->font(), outlineColor(),
                             conflict ? warningColor() : textColor());
    }
    QPoint start;
    QPoint end;
    if ((m_hoverPart || m_selectedPart) && chainEnds(start, end)) {
        // Looked up at the first link drawn and kept for later paints.
        static const QColor chainColor = themeColor("controls_color");
        painter->save();
        QPen pen(chainColor);
        pen.setWidth(2);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawLine(start, end);
        if (!m_chain.isNull()) {
            const QPoint p = rectCenter(m_pressRect);
            const QPoint r = rectCenter(m_releaseRect);
            const double a = std::atan2(double(p.x() - r.x()), double(p.y() - r.y()));
            // Moves the origin to the middle of the link and turns it, so the chain picture can be
            // drawn centred on (0, 0). The angle is 0 when the press point is straight below the
            // release point, so the unrotated picture belongs to a vertical link.
            painter->translate(nearest((r.x() + p.x()) * 0.5), nearest((r.y() + p.y()) * 0.5));
            painter->rotate(-a * kDegreesPerRadian);
            const int w = m_chain.width();
            const int h = m_chain.height();
            painter->drawPixmap(QRect(int(-w * 0.5), int(-h * 0.5), w, h), m_chain);
            painter->resetTransform();
        }
        // Gives the caller back its pen, render hint and transform; resetTransform alone would
        // also have dropped a transform set before this call.
        painter->restore();
    }
    // The base hover state is set while painting, not in updateHover, so hoverState() follows a
    // hover change after the next paintEdit. If both flags are set, the release circle's value
    // stands.
    if (m_pressDeleteHover) {
        setHoverState(m_pressDeleteHover);
        paintDeleteButton(painter, deleteButtonOf(m_pressRect));
    }
    if (m_releaseDeleteHover) {
        setHoverState(m_releaseDeleteHover);
        paintDeleteButton(painter, deleteButtonOf(m_releaseRect));
    }
}

// paintKeyHint takes its place from a sub-item, so the single circle is lent to each square in
// turn and then put back where hovering or selecting had left it.
void KmCooperateMgr::paintHint(QPainter *painter, int transparency)
{
    KmBaseItem *item = circle();
    if (!item)
        return;
    const QRect kept = item->rect();
    for (const QRect &r : {m_pressRect, m_releaseRect}) {
        item->setRect(r);
        paintKeyHint(painter, item, transparency, 0, 0, 0);
    }
    item->setRect(kept);
}

void KmCooperateMgr::clearSelection()
{
    m_selectedPart = 0;
}

// The sub-item is the same for both points, so m_hoverPart decides which one becomes selected.
// With no circle hovered the earlier selection stays.
void KmCooperateMgr::select(KmBaseItem *subItem)
{
    if (!subItem || subItem != circle())
        return;
    if (m_hoverPart == 1) {
        circle()->setRect(m_pressRect);
        m_selectedPart = 1;
    } else if (m_hoverPart == 2) {
        circle()->setRect(m_releaseRect);
        m_selectedPart = 2;
    }
}

void KmCooperateMgr::resetHover()
{
    m_hoverPart = 0;
    m_pressDeleteHover = 0;
    m_releaseDeleteHover = 0;
    KmTouchMgr::resetHover();
}

// Sets flags but clears none: a position outside both circles changes nothing, and moving to one
// circle leaves the other's delete flag set. resetHover has to run in between to drop the old
// state. Where the circles overlap, the press circle wins.
void KmCooperateMgr::updateHover(const QPoint &position)
{
    if (m_pressRect.contains(position)) {
        m_hoverPart = 1;
        m_pressDeleteHover = deleteButtonOf(m_pressRect).contains(position) ? 2 : 1;
    } else if (m_releaseRect.contains(position)) {
        m_hoverPart = 2;
        m_releaseDeleteHover = deleteButtonOf(m_releaseRect).contains(position) ? 2 : 1;
    }
}

// Each centre gets its own offset, so both points keep their relative place while the circles stay
// 60 px wide. A centre at x = 100 moves by 100 when the width goes from 1000 to 2000.
void KmCooperateMgr::rescale(const QSize &oldSize, const QSize &newSize)
{
    m_pressRect.translate(rescaleOffset(rectCenter(m_pressRect), oldSize, newSize));
    m_releaseRect.translate(rescaleOffset(rectCenter(m_releaseRect), oldSize, newSize));
    if (circle())
        circle()->setRect(m_hoverPart == 2 ? m_releaseRect : m_pressRect);
}

void KmCooperateMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!circle() || circle()->key() == 0)
        return;
    const QPoint p = rectCenter(m_pressRect);
    const QPoint r = rectCenter(m_releaseRect);
    // The item index counts from 1, the record's slots from 0.
    const int i = index() - 1;
    // The slot has one position, used for the press point, so the release point travels in the
    // macro text: (300, 100) with both factors 1.5 becomes "cooperate:450,150".
    const QString text = QStringLiteral("%1%2,%3")
                             .arg(QStringLiteral("cooperate:"))
                             .arg(nearest(r.x() * fx))
                             .arg(nearest(r.y() * fy));
    record->setKeyItemX(i, nearest(p.x() * fx));
    record->setKeyItemY(i, nearest(p.y() * fy));
    record->setKeyItemKey(i, circle()->key());
    record->setKeyItemMacros(i, text);
    record->setKeyItemDesc(i, circle()->description());
}

void KmCooperateMgr::applyToRuntime(const QPoint &origin)
{
    if (!circle() || circle()->key() == 0)
        return;
    CooperateTouchMgr::getInstance()->setKey(circle()->key(), origin + rectCenter(m_pressRect),
                                             origin + rectCenter(m_releaseRect));
}

bool KmCooperateMgr::contains(const QPoint &position) const
{
    return m_pressRect.contains(position) || m_releaseRect.contains(position);
}

// Although const, this moves the shared sub-item onto the square that was hit, so the returned
// item's rectangle matches the position asked for. A miss leaves it where it was.
KmBaseItem *KmCooperateMgr::itemAt(const QPoint &position) const
{
    const QRect r = squareAt(position);
    if (r.isNull() || !circle())
        return nullptr;
    circle()->setRect(r);
    return circle();
}

// A null rectangle means a miss; the press square is tested first, as in updateHover.
QRect KmCooperateMgr::squareAt(const QPoint &p) const
{
    if (m_pressRect.contains(p))
        return m_pressRect;
    if (m_releaseRect.contains(p))
        return m_releaseRect;
    return QRect();
}

QString KmCooperateMgr::toolTipAt(const QPoint &position) const
{
    // The buttons lie inside the circles, so they are tested before them; otherwise the circle's
    // tip would hide theirs.
    if (deleteButtonOf(m_pressRect).contains(position) || deleteButtonOf(m_releaseRect).contains(position))
        return tr("Tips_DeleteMap");
    if (m_pressRect.contains(position))
        return tr("Tips_PlsEditKey_PressTrigger");
    if (m_releaseRect.contains(position))
        return tr("Tips_PlsEditKey_ReleaseTrigger");
    return QString();
}

// Follows the hovered circle and gives (0, 0) without one. A press point at (100, 100) has its
// bottom at 130, so the tip goes to (100, 156).
QPoint KmCooperateMgr::tipPosition() const
{
    const QRect r = m_hoverPart == 1 ? m_pressRect : m_hoverPart == 2 ? m_releaseRect : QRect();
    if (r.isNull())
        return QPoint();
    return QPoint(rectCenter(r).x(), r.bottom() + 26);
}

QRect KmCooperateMgr::deleteButtonRect() const
{
    if (m_hoverPart == 1)
        return deleteButtonOf(m_pressRect);
    if (m_hoverPart == 2)
        return deleteButtonOf(m_releaseRect);
    return QRect();
}

QRect KmCooperateMgr::deleteButtonOf(const QRect &circle)
{
    const QSize size = deleteButtonSize();
    // QRect::right() is left + width - 1, hence the + 1: with the circle's right at 130 and a
    // button 20 wide, the left is 109 and the button's right is 128, 2 px in.
    return QRect(QPoint(circle.right() - 2 - size.width() + 1, circle.top() + 2), size);
}
