/*
 * Keeps as many tiles as one page holds, binds phones to them and selects tiles under a dragged
 * band. A new size, or being shown, runs layoutItems, which takes the grid from PreviewGeometry,
 * adds or parks tiles and emits numberPerPageChanged; setItems fills just the tiles that exist, so
 * phones beyond the page are left out. The band's two corners live in FrameSelectManager: a press
 * sets the start, moves set the end and mark phones, and a release settles the selection and
 * resets the corners.
 */
#include "preview/PreviewBody.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "preview/FrameSelectManager.h"
#include "preview/FrameSelectWidget.h"
#include "preview/PreviewGeometry.h"
#include "preview/PreviewItem.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleUtils.h"
#include "util/DisplayScale.h"

#include <QMouseEvent>
#include <QMovie>

using PreviewGeometry::scaled;

namespace {
bool bandAllowed()
{
    // A value that is not a number converts to 0 and so allows the band.
    return RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::prev_mode).toInt() == 0;
}

int customWidth()
{
    return RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::custom_width).toInt();
}

QPoint roundedPos(const QMouseEvent *event)
{
    return QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
}

// In synchronised operation no more phones may be selected than one
// synchronisation drives.
bool maySelectMore(bool syncMode)
{
    return !syncMode || ItemInfo::selectedCount() < gMaxSyncNum;
}
} // namespace

PreviewBody::PreviewBody(QWidget *parent)
    : QFrame(parent)
    , m_overlay(new FrameSelectWidget(this))
    , m_movie(new QMovie(adjusteResourcePath(QStringLiteral(":/progressbar.gif")), QByteArray(), this))
{
    // One movie serves the progress line of every tile, so its frames are decoded once and cached.
    m_movie->setCacheMode(QMovie::CacheAll);
    m_movie->start();
    m_spacing = scaled(25, gScale);
    m_leftMargin = scaled(30, gScale);
    m_rightMargin = scaled(30, gScale);
    m_barHeight = scaled(36, gScale);
    m_sizeTable = PreviewGeometry::sizeTable(gScale, isSmallScreen(), customWidth());
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void PreviewBody::setPreviewSize(int orientation, int sizeKind)
{
    m_orientation = orientation;
    // Keeps the kind a valid index into the table: 7 becomes 3, -1 becomes 0.
    m_sizeKind = qBound(0, sizeKind, m_sizeTable.size() - 1);
    const int custom = customWidth();
    // The table was filled in the constructor; the custom width may have changed since, so its
    // entry is worked out again.
    if (m_sizeKind == 3)
        m_sizeTable[3] = PreviewGeometry::customTileSize(custom, gScale, isSmallScreen());
    const PreviewGeometry::SizeSettings s = PreviewGeometry::sizeSettings(m_sizeKind, custom, gScale);
    m_spacing = s.spacing;
    m_barHeight = s.barHeight;
    layoutItems();
}

void PreviewBody::layoutItems()
{
    PreviewGeometry::GridInput in;
    in.body = size();
    in.picture = m_sizeTable.at(m_sizeKind);
    in.orientation = m_orientation;
    in.sizeKind = m_sizeKind;
    in.spacing = m_spacing;
    in.barHeight = m_barHeight;
    in.leftMargin = m_leftMargin;
    in.rightMargin = m_rightMargin;
    const PreviewGeometry::GridLayout grid = PreviewGeometry::gridLayout(in);

    // gridLayout returns at least one tile per page, so the list is not empty after a layout.
    while (m_items.size() < grid.perPage)
        m_items.append(createItem());
    while (m_items.size() > grid.perPage) {
        // Tiles leave from the end, so the others keep their index and phone. The empty uuid
        // unbinds the parked tile, which createItem later hands out again instead of building a
        // new one.
        PreviewItem *item = m_items.takeLast();
        item->hide();
        item->setUuid(QString(), false);
        m_parked.append(item);
    }
    for (int i = 0; i < m_items.size(); ++i) {
        PreviewItem *item = m_items.at(i);
        // The bar height goes first because the tile's own layout, run again by the new geometry,
        // reads it.
        item->setBottomBarHeight(m_barHeight);
        item->setGeometry(PreviewGeometry::tileRect(grid, i, m_leftMargin, m_spacing));
        item->setSizeType(grid.sizeType);
    }
    // A newly made tile lies above its older siblings, so the band's overlay must be raised over
    // it.
    m_overlay->raise();
    emit numberPerPageChanged(grid.perPage);
}

PreviewItem *PreviewBody::createItem()
{
    // A parked tile still has its connections and movie; connecting it again would deliver each of
    // its signals twice.
    if (!m_parked.isEmpty()) {
        PreviewItem *item = m_parked.takeFirst();
        item->show();
        return item;
    }
    auto *item = new PreviewItem(this);
    connect(item, &PreviewItem::itemSelectChanged, this, &PreviewBody::itemSelectChanged);
    connect(item, &PreviewItem::sigChangeNameTag, this, &PreviewBody::sigChangeNameTag);
    connect(item, &PreviewItem::sigClickAddGroup, this, &PreviewBody::sigClickAddGroup);
    item->setProgressMovie(m_movie);
    item->show();
    return item;
}

void PreviewBody::setItems(const QList<ItemInfo *> &phones, bool refresh)
{
    // With 8 tiles and 5 phones, tiles 0 to 4 are bound and shown, 5 to 7 are hidden and unbound.
    const int n = qMin(m_items.size(), phones.size());
    for (int i = 0; i < m_items.size(); ++i) {
        PreviewItem *item = m_items.at(i);
        item->setVisible(i < n);
        if (i < n) {
            item->setUuid(phones.at(i) ? phones.at(i)->guestuuid : QString(), refresh);
            // Must follow setUuid: a tile ignores the mode while its maintaining, expired or
            // similar flags are set, and setUuid renews those flags.
            item->setSyncMode(m_syncMode);
        } else {
            item->setUuid(QString(), false);
        }
    }
}

void PreviewBody::refreshItemStates()
{
    for (PreviewItem *item : qAsConst(m_items)) {
        // isHidden, unlike isVisible, does not depend on the body being on screen.
        if (!item->isHidden())
            item->refreshRunningState();
    }
}

void PreviewBody::setSyncMode(bool on)
{
    m_syncMode = on;
    for (PreviewItem *item : qAsConst(m_items))
        item->setSyncMode(on);
}

void PreviewBody::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (!bandAllowed())
        return;
    FrameSelectManager::getInstance()->setStartPos(roundedPos(event));
    m_overlay->update();
}

void PreviewBody::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    // Mouse tracking also delivers moves with no button held; those must not stretch a band.
    if (!(event->buttons() & Qt::LeftButton) || !bandAllowed())
        return;
    FrameSelectManager *band = FrameSelectManager::getInstance();
    band->setEndPos(roundedPos(event));
    const QPoint start = band->startPos();
    const QPoint end = band->endPos();
    if (!PreviewGeometry::bandSelects(start, end)) {
        m_overlay->update();
        return;
    }
    const QRect area = PreviewGeometry::bandRect(start, end);
    PhoneManager *model = PhoneManager::getInstance();
    for (PreviewItem *item : qAsConst(m_items)) {
        ItemInfo *phone = model->findItem(item->uuid());
        if (!phone)
            continue;
        if (item->geometry().intersects(area)) {
            // Asked again for each tile, since a tile selected a moment ago may have used up the
            // last place.
            if (maySelectMore(m_syncMode)) {
                item->setSelectedByFrame(true);
                item->refreshRunningState();
            }
            phone->setFrameSelected(true);
        } else if (phone->isFrameSelected()) {
            // Only a phone marked by the band is deselected when the band leaves it; a phone
            // ticked elsewhere keeps its tick.
            phone->setFrameSelected(false);
            item->setSelectedByFrame(false);
            item->refreshRunningState();
        }
    }
    m_overlay->update();
    emit itemsSelectChanged();
}

void PreviewBody::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    FrameSelectManager *band = FrameSelectManager::getInstance();
    const QPoint start = band->startPos();
    const QPoint end = band->endPos();
    if (bandAllowed() && PreviewGeometry::bandSelects(start, end)) {
        const QRect area = PreviewGeometry::bandRect(start, end);
        PhoneManager *model = PhoneManager::getInstance();
        for (PreviewItem *item : qAsConst(m_items)) {
            ItemInfo *phone = model->findItem(item->uuid());
            if (!phone)
                continue;
            // Clearing the mark makes the selection lasting: the next drag will not deselect this
            // phone for lying outside its band.
            phone->setFrameSelected(false);
            if (item->geometry().intersects(area) && maySelectMore(m_syncMode)) {
                item->setSelectedByFrame(true);
                item->refreshRunningState();
            }
        }
    }
    // Runs after plain clicks too, since the press has already recorded a start corner.
    band->reset();
    m_overlay->update();
    emit itemsSelectChanged();
}

void PreviewBody::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutItems();
    // No layout manages the overlay, so it is stretched over the body by hand.
    m_overlay->setGeometry(rect());
    m_overlay->raise();
}

void PreviewBody::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    layoutItems();
}
