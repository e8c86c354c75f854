#pragma once

#include "keymap/KeyMappingConfig.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSize>

class KmBaseMgr;

// The scheme the overlay's items were placed from, and what each item saved
// right after it was placed. Items sit on whole pixels of the picture, so an
// item read back from them lands up to a pixel's worth of stored units off,
// and further after the picture changed size while editing. An item that
// still saves what it did when placed was not edited: saving writes the
// scheme's own values for it, and an untouched scheme comes back exactly as
// it was loaded, whatever the picture's size.
class OverlayPlacedItems
{
public:
    // After the items were made from source on a picture of size.
    void place(const KeyMappingConfig &source, const QMap<int, KmBaseMgr *> &items, const QSize &size);
    // The items written into out on a picture of size; ids without an item
    // pass through the fields the source holds without making an item.
    void save(const QMap<int, KmBaseMgr *> &items, const QSize &size, int naviMode, bool arenaGame,
              KeyMappingConfig &out) const;
    // Around a resize while editing: the ids of the items not edited on the
    // picture of size, and after the items were scaled to the new size, those
    // taken as placed there.
    QSet<int> untouched(const QMap<int, KmBaseMgr *> &items, const QSize &size) const;
    void keepPlaced(const QSet<int> &ids, const QMap<int, KmBaseMgr *> &items, const QSize &size);

private:
    static KeyMappingConfig savedBy(KmBaseMgr *item, const QSize &size);
    bool isUntouched(int id, KmBaseMgr *item, const QSize &size) const;

    KeyMappingConfig m_source;
    QSize m_size;
    QHash<int, KeyMappingConfig> m_saved;
};
