/*
 * Loads sub-item pictures and answers hit and key tests that tolerate null.
 */
#include "keymap_editor/items/KmBaseItem.h"

#include "common/KeyCodes.h"
#include "util/DisplayScale.h"

void KmBaseItem::setIcon(const QString &path)
{
    m_icon = QPixmap(adjusteResourcePath(path));
}

void KmBaseItem::setHighlightIcon(const QString &path)
{
    m_highlightIcon = QPixmap(adjusteResourcePath(path));
}

QString KmBaseItem::keyText() const
{
    return keyDisplayName(m_key);
}

bool itemContains(const QPoint &point, const KmBaseItem *item)
{
    return item && item->rect().contains(point);
}

bool itemHasKey(int key, const KmBaseItem *item)
{
    // Sub-items start with key 0, so without this check two unassigned ones would seem to share a
    // key.
    return key != 0 && item && item->key() == key;
}
