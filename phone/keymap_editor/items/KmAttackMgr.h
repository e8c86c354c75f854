#pragma once

#include "keymap_editor/items/KmTouchMgr.h"

// The point the right button attacks at; item id 73. Its key is the fixed right button.
class KmAttackMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    KmAttackMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent);

    void paintEdit(QPainter *painter) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
};
