/*
 * Keeps, for each placed item, the record it would save, so that edited items can be told from
 * unedited ones. place() takes these records; save() and untouched() build them anew and compare.
 * On a match save() copies the source scheme's own values, otherwise it writes the item's present
 * state. Around a resize untouched() has to run before the items are scaled and keepPlaced() after
 * it.
 */
#include "keymap_editor/OverlayPlacedItems.h"

#include "keymap_editor/KmItemFactory.h"
#include "keymap_editor/items/KmBaseMgr.h"

void OverlayPlacedItems::place(const KeyMappingConfig &source, const QMap<int, KmBaseMgr *> &items,
                               const QSize &size)
{
    m_source = source;
    m_size = size;
    m_saved.clear();
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        m_saved.insert(it.key(), savedBy(it.value(), size));
}

void OverlayPlacedItems::save(const QMap<int, KmBaseMgr *> &items, const QSize &size, int naviMode,
                              bool arenaGame, KeyMappingConfig &out) const
{
    // Stored units per pixel: on a 720 by 405 picture both factors are 2.0.
    const double fx = 1440.0 / size.width();
    const double fy = 810.0 / size.height();
    for (int id = KmItemFactory::kFirstItemId; id <= KmItemFactory::kLastItemId; ++id) {
        KmBaseMgr *item = items.value(id);
        if (!item) {
            if (KmItemFactory::carriedWithoutItem(id, m_source, naviMode, arenaGame))
                KmItemFactory::carryItem(id, m_source, out);
        } else if (isUntouched(id, item, size)) {
            KmItemFactory::carryItem(id, m_source, out);
        } else {
            item->saveTo(&out, fx, fy);
        }
    }
    // Ids outside the factory's range were not visited above, so their items are written as they
    // stand, edited or not.
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it.key() < KmItemFactory::kFirstItemId || it.key() > KmItemFactory::kLastItemId)
            it.value()->saveTo(&out, fx, fy);
    }
}

QSet<int> OverlayPlacedItems::untouched(const QMap<int, KmBaseMgr *> &items, const QSize &size) const
{
    QSet<int> ids;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (isUntouched(it.key(), it.value(), size))
            ids.insert(it.key());
    }
    return ids;
}

void OverlayPlacedItems::keepPlaced(const QSet<int> &ids, const QMap<int, KmBaseMgr *> &items, const QSize &size)
{
    m_size = size;
    // An id left out of ids loses its record and counts as edited from now on.
    m_saved.clear();
    for (int id : ids) {
        if (KmBaseMgr *item = items.value(id))
            m_saved.insert(id, savedBy(item, size));
    }
}

KeyMappingConfig OverlayPlacedItems::savedBy(KmBaseMgr *item, const QSize &size)
{
    KeyMappingConfig record;
    // An empty picture places everything at its corner; nothing can be edited there.
    const double fx = size.width() > 0 ? 1440.0 / size.width() : 0.0;
    const double fy = size.height() > 0 ? 810.0 / size.height() : 0.0;
    item->saveTo(&record, fx, fy);
    return record;
}

bool OverlayPlacedItems::isUntouched(int id, KmBaseMgr *item, const QSize &size) const
{
    const auto saved = m_saved.constFind(id);
    // An item without a record, such as one added after placing, counts as edited.
    return size == m_size && saved != m_saved.cend() && savedBy(item, size) == saved.value();
}
