#pragma once

#include "keymap_editor/items/KmBaseMgr.h"

// The 3D view of 3D games: four keys drag the camera from a centre point, one
// step per interval; the interval (5-25 ms) is a slider shown as a
// sensitivity. Item id 70.
class KmView3DMgr : public KmBaseMgr
{
    Q_OBJECT
public:
    KmView3DMgr(int itemId, const QPoint &position, int upKey, int downKey, int leftKey, int rightKey, int interval,
                const QString &description, QObject *parent);
    ~KmView3DMgr() override;

    KmBaseItem *viewItem() const { return m_view; }
    KmBaseItem *cursorItem() const { return m_cursor; }
    KmBaseItem *dockItem() const { return m_dock; }
    // 0 forward, 1 back, 2 left, 3 right.
    KmBaseItem *directionItem(int direction) const;
    int interval() const;
    int selectedDirection() const { return m_selectedDirection; }
    // The label's number: 100 at 5 ms, 0 at 25 ms.
    static int sensitivityPercent(int interval);
    // What the runtime gets: the interval held within the slider's range, so
    // that a stored 0 never drives the step timer without pause.
    static int runtimeInterval(int interval);
    QString viewPicture() const;
    void placeCursor();
    QPoint dockOffset() const;
    QRect sliderLabelRect() const;

    void moveTo(const QPoint &position) override;
    void moveBy(const QPoint &offset) override;
    void dragHandle(const QPoint &position, KmBaseItem *handle) override;
    void paintEdit(QPainter *painter) override;
    void paintHint(QPainter *painter, int transparency) override;
    void clearSelection() override;
    void select(KmBaseItem *subItem) override;
    void updateHover(const QPoint &position) override;
    void shake() override;
    void rescale(const QSize &oldSize, const QSize &newSize) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
    bool handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip) override;
    bool contains(const QPoint &position) const override;
    KmBaseItem *itemByKey(int key) const override;
    KmBaseItem *itemAt(const QPoint &position) const override;
    KmBaseItem *itemByIndex(int index) const override;
    QString toolTipAt(const QPoint &position) const override;
    QPoint tipPosition() const override;
    QRect deleteButtonRect() const override;
    QList<int> keys() const override;
    // The slider beside the item and its percentage above it.
    QRect paintedExtent() const override;

private:
    bool complete() const;

    KmBaseItem *m_view = nullptr;
    KmBaseItem *m_up = nullptr;
    KmBaseItem *m_down = nullptr;
    KmBaseItem *m_left = nullptr;
    KmBaseItem *m_right = nullptr;
    KmBaseItem *m_cursor = nullptr;
    KmBaseItem *m_dock = nullptr;
    int m_selectedDirection = 0;
};
