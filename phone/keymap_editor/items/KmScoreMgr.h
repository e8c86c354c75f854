#pragma once

#include "keymap_editor/items/KmTouchMgr.h"

// The MOBA score key, built only from a record; item id 77.
class KmScoreMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    KmScoreMgr(int itemId, const QPoint &position, int key, QObject *parent);

    void paintEdit(QPainter *painter) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
    QString toolTipAt(const QPoint &position) const override;
};
