/*
 * Declares a KmTouchMgr with its own picture, record fields, runtime target and tips; whatever it
 * does not override comes from the base.
 */
#pragma once

#include "keymap_editor/items/KmTouchMgr.h"

// The look-around key; item id 74.
class KmObserveMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    KmObserveMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent);

    void paintEdit(QPainter *painter) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
    QString toolTipAt(const QPoint &position) const override;
    QPoint tipPosition() const override;
};
