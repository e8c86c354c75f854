#pragma once

#include "keymap_editor/items/KmTouchMgr.h"

// The fire point of shooting mode; item id 61. Its key is the fixed left button.
class KmShotLaunchMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    KmShotLaunchMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent);

    void paintEdit(QPainter *painter) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
};
