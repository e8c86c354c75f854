/*
 * Declares an editor item that joins a main picture with four key items under one set of KmBaseMgr
 * calls. The class owns its five items from construction to destruction, and mainItem and
 * directionItem only lend them out. The selected direction is state shared by select,
 * clearSelection and paintEdit.
 */
#pragma once

#include "keymap_editor/items/KmBaseMgr.h"

// Tilt keys: four keys around a tilt picture stand for tilting the phone up,
// down, left or right. Item id 72.
class KmGravityMgr : public KmBaseMgr
{
    Q_OBJECT
public:
    KmGravityMgr(int itemId, const QPoint &position, int upKey, int downKey, int leftKey, int rightKey,
                 const QString &description, QObject *parent);
    ~KmGravityMgr() override;

    KmBaseItem *mainItem() const { return m_main; }
    // 0 up, 1 down, 2 left, 3 right.
    KmBaseItem *directionItem(int direction) const;
    // Counts from 1, unlike directionItem: 0 is no key, 1 up, 2 down, 3 left, 4 right.
    int selectedDirection() const { return m_selectedDirection; }

    void moveTo(const QPoint &position) override;
    void moveBy(const QPoint &offset) override;
    void paintEdit(QPainter *painter) override;
    void paintHint(QPainter *painter, int transparency) override;
    void clearSelection() override;
    void select(KmBaseItem *subItem) override;
    void updateHover(const QPoint &position) override;
    void shake() override;
    void rescale(const QSize &oldSize, const QSize &newSize) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    // The origin is not used, as only the keys are passed on.
    void applyToRuntime(const QPoint &origin) override;
    bool contains(const QPoint &position) const override;
    KmBaseItem *itemByKey(int key) const override;
    KmBaseItem *itemAt(const QPoint &position) const override;
    KmBaseItem *itemByIndex(int index) const override;
    QString toolTipAt(const QPoint &position) const override;
    QPoint tipPosition() const override;
    QRect deleteButtonRect() const override;
    QList<int> keys() const override;

private:
    // True once all five items exist; moveTo, painting for the editor, saving and shaking do
    // nothing before that.
    bool complete() const;

    KmBaseItem *m_main = nullptr;
    KmBaseItem *m_up = nullptr;
    KmBaseItem *m_down = nullptr;
    KmBaseItem *m_left = nullptr;
    KmBaseItem *m_right = nullptr;
    int m_selectedDirection = 0;
};
