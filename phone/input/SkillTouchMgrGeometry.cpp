// The arena-game geometry of SkillTouchMgr: where a skill drag ends for the
// cursor's place around the hero.
#include "input/SkillTouchMgr.h"

#include "input/InputHost.h"
#include "keymap/MobaConfigCache.h"
#include "platform/CursorController.h"

#include <cmath>

namespace {
// One reading of window, cursor and app. Points are in overlay pixels with the video origin added,
// the same space as the skill centres they are compared with.
struct Frame
{
    double w = 0;
    double h = 0;
    QPointF origin;
    QPointF cursor;
    QString app;
    QString configName;
};

// Read each time: the window and the cursor move between casts.
Frame frameNow(InputHost *host)
{
    Frame f;
    // Without a host the sizes stay 0 and the names empty.
    if (!host)
        return f;
    f.w = host->overlayWidth();
    f.h = host->overlayHeight();
    f.origin = host->videoOrigin();
    // Global 900 with the overlay's left edge at 200 and an origin of 50 becomes 750.
    f.cursor = QPointF(CursorController::instance()->position() - host->overlayGlobalTopLeft()) + f.origin;
    f.app = host->foregroundApp();
    f.configName = host->configName();
    return f;
}

// x of a column measured from the right edge in units of the height.
double column(const Frame &f, float v)
{
    // With w 2000, h 1000 and origin 0, v 0.25 gives 1750. Using the height keeps the distance
    // from the right edge the same on wider windows.
    return f.origin.x() + f.w - f.h * v;
}
} // namespace

QPointF SkillTouchMgr::adjustCastCentre(const QPointF &p) const
{
    const Frame f = frameNow(host());
    MobaConfigCache *moba = MobaConfigCache::instance();
    if (!moba->hasPackage(f.app))
        return p;
    const MobaConfig cfg = moba->getConfig(f.app);
    const int tol = int(f.h * cfg.faultTolerance);
    double x = p.x();
    const std::pair<float, float> columns[] = {{cfg.skill3PosX, cfg.skill3OffsetX},
                                               {cfg.skillSp3PosX, cfg.skillSp3OffsetX},
                                               {cfg.skillSp4PosX, cfg.skillSp4OffsetX}};
    // The first matching column wins. For a column at 1750 and a tolerance of 62, x from above
    // 1688 up to 1812 is replaced by that column's offset position.
    for (const auto &c : columns) {
        const int a = int(f.w - f.h * c.first + f.origin.x());
        if (a - tol < p.x() && p.x() <= a + tol) {
            x = column(f, c.second);
            break;
        }
    }
    double y = p.y();
    const double row = f.origin.y() + f.h * cfg.skill1PosY;
    // Tests the original x, not the one just replaced; a button below the row and right of the
    // column is raised to the row.
    if (row < p.y() && p.x() > column(f, cfg.skill1PosX))
        y = row;
    return QPointF(x, y);
}

QPointF SkillTouchMgr::heroRoleOverride(int slot) const
{
    const Frame f = frameNow(host());
    // (0, 0) means no override; computeStep() then takes the configured role position.
    if (!f.configName.contains(QStringLiteral("百里守约")))
        return QPointF(0, 0);
    const MobaConfig cfg = MobaConfigCache::instance()->getConfig(f.app);
    const double x = skillCentre(slot).x();
    if (int(column(f, cfg.skill1PosX)) < x && x < int(column(f, cfg.skillSp3PosX)))
        return QPointF(f.origin.x() + 0.5 * f.w, f.origin.y() + 0.52 * f.h);
    return QPointF(0, 0);
}

void SkillTouchMgr::heroAngleOverride(int slot, int *angle, float *range) const
{
    const Frame f = frameNow(host());
    if (!f.configName.contains(QStringLiteral("司马懿")))
        return;
    const MobaConfig cfg = MobaConfigCache::instance()->getConfig(f.app);
    // Both outputs are left untouched for other slots, so the caller sets its own values first.
    if (skillCentre(slot).x() >= int(column(f, cfg.skillSp3PosX))) {
        *angle = 177;
        *range = 0.35f;
    }
}

bool SkillTouchMgr::heroEndsAtColumn() const
{
    const Frame f = frameNow(host());
    // Depends on the active slot, so it answers false once a cast has been lifted.
    if (m_activeSlot < 0 || !f.configName.contains(QStringLiteral("上官婉儿")))
        return false;
    const MobaConfig cfg = MobaConfigCache::instance()->getConfig(f.app);
    return skillCentre(m_activeSlot).x() >= int(column(f, cfg.skillSp3PosX));
}

QPointF SkillTouchMgr::computeStep(int slot) const
{
    if (slot < 0)
        return QPointF(0, 0);
    const Frame f = frameNow(host());
    MobaConfigCache *moba = MobaConfigCache::instance();
    const MobaConfig cfg = moba->getConfig(f.app);
    const SkillRecord r = record(slot);

    QPointF hero = heroRoleOverride(slot);
    if (hero.isNull())
        hero = QPointF(f.w * cfg.roleX + f.origin.x(), f.h * cfg.roleY + f.origin.y());
    QPointF d = f.cursor - hero;
    if (r.features[3])
        d = -d;
    const bool straight = d.x() == 0;
    // Stands in for a zero dx in the division below; the x part of the drag is then set to 0.
    const double dx = straight ? 0.1 : d.x();
    const bool above = d.y() < 0;
    const double s = above ? cfg.slope1 : cfg.slope2;
    const double k = above ? cfg.atan1 : cfg.atan2;
    const double o = above ? cfg.atanOffset1 : cfg.atanOffset2;
    // The divisor grows as the cursor nears the vertical: with s 1, k 100 and o 50, a cursor at 45
    // degrees gives int(128.5) = 128.
    int angle = int(std::atan(std::fabs(d.y() * s / dx)) * k + o);
    float range = r.range;
    heroAngleOverride(slot, &angle, &range);
    // A row or a range that would divide by zero gives no drag rather than an
    // endless one.
    if (angle == 0 || range == 0 || !std::isfinite(range))
        return QPointF(0, 0);
    // A larger divisor or range shortens the drag: d.x 128 with deltaX 1, angle 128 and range 0.5
    // gives 20.
    QPointF e(straight ? 0.0 : d.x() * cfg.deltaX * 10 / angle / range, d.y() * cfg.deltaY * 10 / angle / range);
    const int n = tickCount() - 1;
    if (n <= 0)
        return QPointF(0, 0);
    if (moba->hasPackage(f.app)) {
        const double limit = f.h * cfg.skillRadius;
        const double len = std::hypot(e.x(), e.y());
        // Shortens the drag but keeps its direction: (30, 40) with a limit of 25 becomes (15, 20).
        // The shift to castCentre is added afterwards and isn't limited.
        if (len > limit && len > 0)
            e *= limit / len;
        return ((r.castCentre - r.centre) + e) / n;
    }
    return e / n;
}
