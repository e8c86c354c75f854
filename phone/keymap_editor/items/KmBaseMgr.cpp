/*
 * Gives the overlay's item managers a shared base: defaults that do nothing or return empty
 * answers, plus helpers for drawing keys and buttons and for geometry. A key's text decides its
 * look: text matching a translated mouse key name becomes a picture, other text outlined letters.
 * A conflict is one sub-item remembered by pointer; setConflictItem() shakes it through a timer
 * and paintKeyText() draws it in the warning form. m_hoverState picks the delete button's picture,
 * and 0 hides it.
 */
#include "keymap_editor/items/KmBaseMgr.h"

#include "bus/MessageCenter.h"
#include "common/StyleHelpers.h"
#include "util/DisplayScale.h"
#include "util/PixmapStretch.h"
#include "util/UiHelpers.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

#include <climits>
#include <cmath>

namespace {
// Ten cycles of four steps make 40 moves; with 3 ms between them a full shake lasts at least 117
// ms.
constexpr int kShakeCycles = 10;
constexpr int kShakeStepMs = 3;
// The four steps must add up to zero, so that each full cycle ends where it began.
const QPoint kShakeSteps[4] = {QPoint(2, 0), QPoint(0, 2), QPoint(-2, 0), QPoint(0, -2)};

struct MousePictures
{
    const char *name;
    const char *picture;
};

// Translated at every call: a language switch changes labels and recognition alike.
const MousePictures kMousePictures[] = {
    {"Key_MouseRight", "mouseRight"}, {"Key_MouseLeft", "mouseLeft"}, {"Key_MouseMid", "mouseCenter"},
    {"Key_MouseForward", "mouseForward"}, {"Key_MouseBack", "mouseBack"}, {"Key_WheelOn", "mouseUp"},
    {"Key_WheelDown", "mouseDown"},
};

QString mousePicture(const QString &keyText, const char *suffix)
{
    if (keyText.isEmpty())
        return QString();
    // The match is on the translated name, so keyText must come from the current language. The
    // right button with suffix "Small" gives ":/keymapping/mouseRightSmall.png"; other keys fall
    // through to an empty path, which isMouseKeyText() uses as its "no".
    for (const MousePictures &entry : kMousePictures) {
        if (QCoreApplication::translate("QObject", entry.name) == keyText)
            return QStringLiteral(":/keymapping/%1%2.png").arg(QLatin1String(entry.picture), QLatin1String(suffix));
    }
    return QString();
}
} // namespace

bool isMouseKeyText(const QString &keyText)
{
    return !mousePicture(keyText, "").isEmpty();
}

QString mouseIconPath(const QString &keyText)
{
    return mousePicture(keyText, "");
}

QString mouseConflictIconPath(const QString &keyText)
{
    return mousePicture(keyText, "Conflict");
}

QString mouseSmallIconPath(const QString &keyText)
{
    return mousePicture(keyText, "Small");
}

KmBaseMgr::KmBaseMgr(QObject *parent, int index)
    : QObject(parent)
    , m_index(index)
{
}

KmBaseMgr::~KmBaseMgr()
{
    // stopShake() would be wrong here: it moves the sub-items, which a derived class may already
    // have destroyed by the time this base destructor runs.
    delete m_shakeTimer;
}

void KmBaseMgr::moveTo(const QPoint &) {}
void KmBaseMgr::moveBy(const QPoint &) {}
void KmBaseMgr::dragHandle(const QPoint &, KmBaseItem *) {}
void KmBaseMgr::paintEdit(QPainter *) {}
void KmBaseMgr::paintHint(QPainter *, int) {}
void KmBaseMgr::clearSelection() {}
void KmBaseMgr::select(KmBaseItem *) {}

void KmBaseMgr::resetHover()
{
    m_settingHovered = false;
    m_hoverState = 0;
}

void KmBaseMgr::updateHover(const QPoint &) {}
void KmBaseMgr::shake() {}

QRect KmBaseMgr::paintedExtent() const
{
    return QRect();
}
void KmBaseMgr::openSetting() {}
void KmBaseMgr::rescale(const QSize &, const QSize &) {}
void KmBaseMgr::saveTo(KeyMappingConfig *, double, double) {}
void KmBaseMgr::applyToRuntime(const QPoint &) {}

bool KmBaseMgr::handleAt(const QPoint &, KmBaseItem *&, QString &)
{
    return false;
}

bool KmBaseMgr::contains(const QPoint &) const
{
    return false;
}

int KmBaseMgr::cursorShapeAt(const QPoint &) const
{
    // Qt's cursor shapes start at 0, the arrow, so -1 cannot be mistaken for one.
    return -1;
}

KmBaseItem *KmBaseMgr::itemByKey(int) const
{
    return nullptr;
}

KmBaseItem *KmBaseMgr::itemAt(const QPoint &) const
{
    return nullptr;
}

KmBaseItem *KmBaseMgr::itemByIndex(int) const
{
    return nullptr;
}

QString KmBaseMgr::toolTipAt(const QPoint &) const
{
    return QString();
}

QString KmBaseMgr::keyText(int) const
{
    return QString();
}

QPoint KmBaseMgr::center() const
{
    return QPoint();
}

QPoint KmBaseMgr::tipPosition() const
{
    return QPoint();
}

QRect KmBaseMgr::deleteButtonRect() const
{
    return QRect();
}

QRect KmBaseMgr::settingButtonRect() const
{
    return QRect();
}

QList<int> KmBaseMgr::keys() const
{
    return {};
}

QPixmap KmBaseMgr::paintSettingButton() const
{
    return QPixmap(adjusteResourcePath(m_settingHovered ? QStringLiteral(":/keymapping/setting_hover.png")
                                                        : QStringLiteral(":/keymapping/setting.png")));
}

QSize KmBaseMgr::settingButtonSize() const
{
    // Measured on the first call and kept for the life of the process, which spares loading the
    // picture for every layout or hit test.
    static const QSize size = QPixmap(adjusteResourcePath(QStringLiteral(":/keymapping/setting.png"))).size();
    return size;
}

QColor KmBaseMgr::textColor()
{
    return themeColor("t0_text_color");
}

QColor KmBaseMgr::outlineColor()
{
    return themeColor("text_outline_color");
}

QColor KmBaseMgr::warningColor()
{
    return themeColor("warning_color");
}

void KmBaseMgr::paintKeyText(QPainter *painter, const KmBaseItem *subItem) const
{
    if (!subItem || subItem->key() == 0)
        return;
    const QRect r = subItem->rect();
    const QString text = subItem->keyText();
    if (isMouseKeyText(text)) {
        // A mouse key is its picture, as on the touch kinds: its name would
        // reach over the sub-item's neighbours.
        const QPixmap small(adjusteResourcePath(mouseSmallIconPath(text)));
        const QPixmap picture =
            subItem == m_conflictItem ? QPixmap(adjusteResourcePath(mouseConflictIconPath(text))) : small;
        // The rectangle takes the small picture's size in both cases, so a conflict picture of
        // another size is scaled into the same place.
        painter->drawPixmap(centeredRect(rectCenter(r), small.size()), picture);
        return;
    }
    drawOutlinedText(painter, r.left(), r.top(), r.right(), r.bottom(), text, painter->font(), outlineColor(),
                     subItem == m_conflictItem ? warningColor() : textColor());
}

void KmBaseMgr::paintKeyHint(QPainter *painter, const KmBaseItem *subItem, int transparency, int style, int x,
                             int y) const
{
    if (!subItem || subItem->key() == 0)
        return;
    // x and y both 0 stand for "use the sub-item's own centre", so a hint cannot be placed at the
    // overlay's exact origin.
    const QPoint c = (x == 0 && y == 0) ? rectCenter(subItem->rect()) : QPoint(x, y);
    const char *backgrounds[] = {":/keymapping/circle_min.png", ":/keymapping/circle_min_macros.png",
                                 ":/keymapping/circle_min_record.png"};
    const char *path = backgrounds[style == 1 ? 1 : style == 2 ? 2 : 0];
    QPixmap background =
        pixmapWithOpacity(QPixmap(adjusteResourcePath(QLatin1String(path))), transparency);
    const int w = background.width();
    const int h = background.height();
    QRect target(c.x() - w / 2, c.y() - h / 2, w, h);
    const QString text = subItem->keyText();

    if (isMouseKeyText(text)) {
        const QPixmap small =
            pixmapWithTransparency(QPixmap(adjusteResourcePath(mouseSmallIconPath(text))), transparency);
        // Painting on a null pixmap fails, hence the check. The inner block ends the painter
        // before the background is itself drawn.
        if (!background.isNull()) {
            QPainter over(&background);
            over.drawPixmap(0, 0, small);
        }
        painter->drawPixmap(target, background);
        return;
    }

    painter->setPen(textColor());
    const int tw = QFontMetrics(painter->font()).horizontalAdvance(text);
    if (w < tw + 12) {
        background = stretchPixmap(w / 2 - 1, h / 2 - 1, w / 2 - 1, h / 2 - 1, background, QSize(tw + 12, h));
        // Widens around the old centre: with a 40 wide picture at 80 to 119 and text 50 wide, 40 <
        // 62 holds and the target becomes 68 to 131.
        const int left = (target.left() + target.right()) / 2 - (tw + 2) / 2 - 5;
        target = QRect(QPoint(left, target.top()), QPoint(left + tw + 13, target.bottom()));
    }
    // Kept on the picture whole: a wide key near its edge is moved inward.
    target = centredWithin(target, target.size(), painter->window());
    painter->drawPixmap(target, background);
    // The background was faded when it was loaded; the letters are drawn afterwards, so their two
    // colours need the same fading here.
    const double f = transparencyToOpacity(transparency);
    QColor outline = outlineColor();
    outline.setAlphaF(outline.alphaF() * f);
    QColor fill = painter->pen().color();
    fill.setAlphaF(fill.alphaF() * f);
    drawOutlinedText(painter, target.left(), target.top(), target.right(), target.bottom(), text, painter->font(),
                     outline, fill);
}

// State 1 is the plain button and 2 the hovered one; any other state gives a null pixmap.
QPixmap KmBaseMgr::deleteButtonPixmap() const
{
    if (m_hoverState == 1)
        return QPixmap(adjusteResourcePath(QStringLiteral(":/keymapping/delItem.png")));
    if (m_hoverState == 2)
        return QPixmap(adjusteResourcePath(QStringLiteral(":/keymapping/delItem_hover.png")));
    return QPixmap();
}

void KmBaseMgr::paintDeleteButton(QPainter *painter, const QRect &rect) const
{
    if (m_hoverState == 0)
        return;
    painter->drawPixmap(rect, deleteButtonPixmap());
}

QSize KmBaseMgr::deleteButtonSize()
{
    static const QSize size = QPixmap(adjusteResourcePath(QStringLiteral(":/keymapping/delItem.png"))).size();
    return size;
}

QPixmap KmBaseMgr::keyIconPixmap(const QString &backgroundPath, const QString &keyText, bool conflict)
{
    QPixmap background(adjusteResourcePath(backgroundPath));
    const QString path = conflict ? mouseConflictIconPath(keyText) : mouseIconPath(keyText);
    // Text that names no mouse key has no path, and the background is returned bare.
    if (!path.isEmpty() && !background.isNull()) {
        QPainter painter(&background);
        painter.drawPixmap(0, 0, QPixmap(adjusteResourcePath(path)));
    }
    return background;
}

// Keeps the raw pointers until stopShake() or the next shake, even once the movement has ended, so
// stopShake() must run before a listed sub-item is deleted.
void KmBaseMgr::shakeItems(const QList<KmBaseItem *> &subItems)
{
    // Undoes a half-finished cycle first; otherwise each interrupted shake would leave the
    // sub-items a few pixels off.
    stopShake();
    m_shakeTimer = new QTimer(this);
    m_shakeTimer->setSingleShot(true);
    // With a zero interval the first step comes from the event loop, not from inside the caller.
    m_shakeTimer->setInterval(0);
    m_shakeItems = subItems;
    m_shakeCycles = kShakeCycles;
    m_shakeStep = 0;
    connect(m_shakeTimer, &QTimer::timeout, this, &KmBaseMgr::shakeStep);
    m_shakeTimer->start();
}

bool KmBaseMgr::isShaking() const
{
    // Qt stops a single-shot timer before it emits timeout, so this is false while shakeStep()
    // runs, until it restarts the timer.
    return m_shakeTimer && m_shakeTimer->isActive();
}

void KmBaseMgr::shakeStep()
{
    const QPoint step = kShakeSteps[m_shakeStep];
    for (KmBaseItem *subItem : qAsConst(m_shakeItems)) {
        if (subItem)
            subItem->moveBy(step);
    }
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_SHAKEITEMS", nullptr);
    m_shakeStep = (m_shakeStep + 1) % 4;
    // Cycles are counted only when the step wraps to 0, so the shake can end only with the
    // sub-items back in place.
    if (m_shakeStep == 0 && --m_shakeCycles <= 0)
        return;
    m_shakeTimer->start(kShakeStepMs);
}

void KmBaseMgr::stopShake()
{
    if (!m_shakeTimer)
        return;
    // Put the sub-items back where the cut cycle found them.
    QPoint moved;
    // m_shakeStep is the number of moves already made in this cycle. At 2 they add up to (2, 2),
    // so the sub-items go back by (-2, -2). Undoing the offset, instead of restoring saved
    // positions, keeps any drag made meanwhile.
    for (int i = 0; i < m_shakeStep; ++i)
        moved += kShakeSteps[i];
    for (KmBaseItem *subItem : qAsConst(m_shakeItems)) {
        if (subItem)
            subItem->moveBy(-moved);
    }
    m_shakeStep = 0;
    m_shakeItems.clear();
    delete m_shakeTimer;
    m_shakeTimer = nullptr;
}

// Null clears the warning form but does not stop a shake already running.
void KmBaseMgr::setConflictItem(KmBaseItem *subItem)
{
    m_conflictItem = subItem;
    if (subItem)
        shakeItems({subItem});
}

QRect KmBaseMgr::unitedRect(const QList<QRect> &rects)
{
    if (rects.isEmpty())
        return QRect();
    int left = rects.first().left();
    int top = rects.first().top();
    int right = rects.first().right();
    int bottom = rects.first().bottom();
    // Unlike QRect::united(), this does not skip null rectangles: joining 10 to 19 with a null one
    // gives 0 to 19. Pass only rectangles that are really in use.
    for (const QRect &r : rects) {
        left = qMin(left, r.left());
        top = qMin(top, r.top());
        right = qMax(right, r.right());
        bottom = qMax(bottom, r.bottom());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

int KmBaseMgr::nearest(double value)
{
    if (std::isnan(value))
        return 0;
    // Keep a margin so that later sums of positions and sizes stay in range.
    constexpr double kLimit = INT_MAX / 4;
    const double clamped = qBound(-kLimit, value, kLimit);
    // Halves go up for both signs, 2.5 to 3 and -2.5 to -2, where std::round would give -3.
    return int(std::floor(clamped + 0.5));
}

// Returns the distance to move, not the new centre, so a sub-item can be shifted without changing
// its size. Centre (100, 50) going from 400 x 200 to 800 x 300 gives (100, 25). An empty old size
// gives no move, which avoids dividing by zero.
QPoint KmBaseMgr::rescaleOffset(const QPoint &c, const QSize &oldSize, const QSize &newSize)
{
    if (oldSize.width() <= 0 || oldSize.height() <= 0)
        return QPoint();
    return QPoint(nearest(double(c.x()) / oldSize.width() * newSize.width() - c.x()),
                  nearest(double(c.y()) / oldSize.height() * newSize.height() - c.y()));
}

QPoint KmBaseMgr::rectCenter(const QRect &rect)
{
    // Edges are inclusive, so 10 to 19 gives 14; centeredRect() with 14 and width 10 leads back to
    // 10 to 19.
    return QPoint((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
}

QRect KmBaseMgr::centeredRect(const QPoint &p, const QSize &size)
{
    return QRect(p.x() - (size.width() - 1) / 2, p.y() - (size.height() - 1) / 2, size.width(), size.height());
}

QRect KmBaseMgr::cornerDeleteButton(const KmBaseItem *picture)
{
    if (!picture)
        return QRect();
    const QRect r = picture->rect();
    const QSize size = deleteButtonSize();
    // Leaves two pixels of margin inside the corner: with the right edge at 99, a 20 wide button
    // spans 78 to 97.
    return QRect(QPoint(r.right() - 2 - size.width() + 1, r.top() + 2), size);
}

QPoint KmBaseMgr::tipBelow(const KmBaseItem *subItem)
{
    if (!subItem)
        return QPoint();
    return QPoint(rectCenter(subItem->rect()).x(), subItem->rect().bottom() + 26);
}

QList<int> KmBaseMgr::keysOf(std::initializer_list<const KmBaseItem *> subItems)
{
    QList<int> out;
    for (const KmBaseItem *item : subItems) {
        // Null sub-items are left out but key 0 is kept, so positions in the result may not match
        // the arguments.
        if (item)
            out.append(item->key());
    }
    return out;
}
