#pragma once

#include "keymap_editor/items/KmTouchMgr.h"

// The MOBA map key, built only from a record; item id 76.
class KmMapMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    KmMapMgr(int itemId, const QPoint &position, int key, QObject *parent);

    void paintEdit(QPainter *painter) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
    QString toolTipAt(const QPoint &position) const override;
};
