/*
 * Lays out, paints and edits a key with two arrows that step its repeat count. The count lives in
 * the circle's value, so select, countRect, saveTo and applyToRuntime work from the same number.
 * moveTo places the arrows from offsets relative to the circle, and updateHover sets the flags
 * that paintEdit uses to pick the arrow pictures. The arrows are created and deleted here, while
 * the circle comes from KmTouchMgr.
 */
#include "keymap_editor/items/KmRepeatMgr.h"

#include "common/StyleHelpers.h"
#include "input/RepeatTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "util/DisplayScale.h"

#include <QPainter>

namespace {
constexpr int kDefaultRate = 5;

KmBaseItem *arrow(const char *icon, const QString &tip)
{
    auto *item = new KmBaseItem;
    item->setIcon(QLatin1String(icon));
    item->setTip(tip);
    return item;
}
} // namespace

KmRepeatMgr::KmRepeatMgr(int itemId, const QPoint &position, int key, int count, const QString &description,
                         QObject *parent)
    : KmTouchMgr(itemId, position, key, description, parent)
{
    setTouchKind(3);
    circle()->setValue(count);
    m_up = arrow(":/keymapping/arrowUp.png", tr("Tips_ClickAddCount"));
    m_down = arrow(":/keymapping/arrowDown.png", tr("Tips_ClickMinusCount"));
    // The arrows did not exist while the base constructor ran, so the layout is done here, once
    // both have their icons.
    moveTo(position);
    KmTouchMgr::resetHover();
}

KmRepeatMgr::~KmRepeatMgr()
{
    // shake() hands these arrows to shakeItems, so it gets an empty list before they are deleted.
    shakeItems({});
    delete m_up;
    delete m_down;
}

int KmRepeatMgr::count() const
{
    return circle() ? circle()->value().toInt() : 0;
}

int KmRepeatMgr::runtimeRate(int count)
{
    // A count outside the range falls back to the default instead of the nearest limit: 100 stays
    // 100, but 0 and 250 both give 5.
    return count >= 1 && count <= 100 ? count : kDefaultRate;
}

void KmRepeatMgr::moveTo(const QPoint &p)
{
    KmTouchMgr::moveTo(p);
    if (!circle() || !m_up || !m_down)
        return;
    // Shared by every repeat key: computed from the first one laid out.
    static QPoint upOffset;
    static QPoint downOffset;
    if (upOffset.isNull()) {
        const QSize c = circle()->icon().size();
        const QSize a = m_up->icon().size();
        // Puts the up arrow left of the circle with their tops level. With an 11 px arrow and a 41
        // px circle, x is -13 - 20 = -33 and y is 5 - 20 = -15, which leaves 7 free columns
        // between them.
        upOffset = QPoint((-a.width() - 15) / 2 - (c.width() - 1) / 2, (a.height() - 1) / 2 - (c.height() - 1) / 2);
        // Same column, bottoms level: with those sizes y is (82 - 11 - 1) / 2 - 20 = 15.
        downOffset = QPoint(upOffset.x(), (2 * c.height() - a.height() - 1) / 2 - (c.height() - 1) / 2);
    }
    m_up->setRect(centeredRect(p + upOffset, m_up->icon().size()));
    m_down->setRect(centeredRect(p + downOffset, m_down->icon().size()));
}

void KmRepeatMgr::moveBy(const QPoint &offset)
{
    KmTouchMgr::moveBy(offset);
    for (KmBaseItem *item : {m_up, m_down}) {
        if (item)
            item->moveBy(offset);
    }
}

void KmRepeatMgr::paintEdit(QPainter *painter)
{
    if (!circle() || !m_up || !m_down)
        return;
    painter->drawPixmap(m_up->rect(), QPixmap(adjusteResourcePath(m_upHovered ? QStringLiteral(":/keymapping/arrowUp_hover.png")
                                                                              : QStringLiteral(":/keymapping/arrowUp.png"))));
    painter->drawPixmap(m_down->rect(),
                        QPixmap(adjusteResourcePath(m_downHovered ? QStringLiteral(":/keymapping/arrowDown_hover.png")
                                                                  : QStringLiteral(":/keymapping/arrowDown.png"))));
    if (count() > 0) {
        const QRect box = countRect(QFontMetrics(painter->font()));
        // A count of 0 or less gets no label.
        drawOutlinedText(painter, box.left(), box.top(), box.right(), box.bottom(), QString::number(count()),
                         painter->font(), outlineColor(), textColor());
    }
    // The base paints last, so its parts lie over the arrows and the count.
    KmTouchMgr::paintEdit(painter);
}

QRect KmRepeatMgr::countRect(const QFontMetrics &metrics) const
{
    if (!circle() || !m_up || !m_down)
        return QRect();
    QRect box(QPoint(m_up->rect().left(), m_up->rect().bottom()), QPoint(m_down->rect().right(), m_down->rect().top()));
    // The outline adds a pixel on each side.
    const int wide = metrics.horizontalAdvance(QString::number(count())) + 4;
    if (wide > box.width()) {
        // The extra width is shared between both sides until the right edge would come within 3 px
        // of the circle. For a box from 100 to 110, a text 31 wide and a circle starting at 118,
        // right is min(120, 115) = 115 and left becomes 85.
        const int right = qMin(box.right() + (wide - box.width()) / 2, circle()->rect().left() - 3);
        box.setLeft(right - wide + 1);
        box.setRight(right);
    }
    return box;
}

void KmRepeatMgr::select(KmBaseItem *subItem)
{
    if (!subItem || !circle())
        return;
    setSelected(true);
    const int n = count();
    // Stops at the limits: 99 and 100 both step up to 100, and 2 and 1 both step down to 1. A
    // count of 0 becomes 1 with either arrow.
    if (subItem == m_up)
        circle()->setValue(n <= 99 ? n + 1 : 100);
    else if (subItem == m_down)
        circle()->setValue(n >= 2 ? n - 1 : 1);
}

void KmRepeatMgr::resetHover()
{
    m_upHovered = false;
    m_downHovered = false;
    KmTouchMgr::resetHover();
}

void KmRepeatMgr::updateHover(const QPoint &position)
{
    m_upHovered = itemContains(position, m_up);
    m_downHovered = itemContains(position, m_down);
    KmTouchMgr::updateHover(position);
}

void KmRepeatMgr::shake()
{
    if (circle() && m_up && m_down)
        shakeItems({circle(), m_up, m_down});
}

void KmRepeatMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!circle() || circle()->key() == 0)
        return;
    // The count is stored as it stands, for example repeat:12; only applyToRuntime passes it
    // through runtimeRate.
    record->setKeyItemMacros(index() - 1, QStringLiteral("%1%2").arg(QStringLiteral("repeat:")).arg(count()));
    KmTouchMgr::saveTo(record, fx, fy);
}

void KmRepeatMgr::applyToRuntime(const QPoint &origin)
{
    if (!circle() || circle()->key() == 0)
        return;
    const QPoint c = center();
    RepeatTouchMgr::getInstance()->setKey(circle()->key(), QPointF(c.x() + origin.x(), c.y() + origin.y()),
                                          runtimeRate(count()));
}

bool KmRepeatMgr::contains(const QPoint &position) const
{
    if (!circle() || !m_up || !m_down)
        return false;
    // This is one bounding rectangle, so the gaps between circle and arrows count as inside,
    // although itemAt returns null there.
    return unitedRect({circle()->rect(), m_up->rect(), m_down->rect()}).contains(position);
}

KmBaseItem *KmRepeatMgr::itemAt(const QPoint &position) const
{
    for (KmBaseItem *item : {circle(), m_up, m_down}) {
        if (itemContains(position, item))
            return item;
    }
    return nullptr;
}

QString KmRepeatMgr::toolTipAt(const QPoint &position) const
{
    if (deleteButtonRect().contains(position))
        return tr("Tips_DeleteMap");
    for (KmBaseItem *item : {m_up, m_down}) {
        if (itemContains(position, item))
            return item->tip();
    }
    // The count is passed to tr() as its plural number, which selects the plural form and fills
    // %n.
    if (itemContains(position, circle()))
        return tr("Tips_PlsEditKey") + QLatin1Char('\n') + tr("Tips_PressedToTouchRepeatedly", nullptr, count());
    return QString();
}
