#pragma once

#include "keymap_editor/items/KmTouchMgr.h"

// The skill-cancel key; item id 69. It has no delete button: it goes with the last skill item.
class KmSkillCancelMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    KmSkillCancelMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent);

    void paintEdit(QPainter *painter) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
    QString toolTipAt(const QPoint &position) const override;
    QRect deleteButtonRect() const override;
};
