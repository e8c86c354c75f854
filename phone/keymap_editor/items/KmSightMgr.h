/*
 * Declares a one-key item that changes only how KmTouchMgr is drawn, saved and applied; moving,
 * hovering and hit tests are inherited.
 */
#pragma once

#include "keymap_editor/items/KmTouchMgr.h"

// The MOBA sight key; item id 75.
class KmSightMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    KmSightMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent);

    void paintEdit(QPainter *painter) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
};
