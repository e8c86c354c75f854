#pragma once

#include "keymap_editor/items/KmBaseMgr.h"

// The aim of shooter games: the point the view is dragged from, the key that
// switches shooting mode, and the view's two mouse sensitivities as sliders
// (0 at the dock's bottom, 2 at its top). Item id 62.
class KmShotAimMgr : public KmBaseMgr
{
    Q_OBJECT
public:
    KmShotAimMgr(int itemId, const QPoint &position, int key, float hSensitivity, float vSensitivity,
                 const QString &description, QObject *parent);
    ~KmShotAimMgr() override;

    KmBaseItem *aimItem() const { return m_aim; }
    // 0 horizontal, 1 vertical.
    KmBaseItem *cursor(int index) const { return index == 0 ? m_hCursor : index == 1 ? m_vCursor : nullptr; }
    KmBaseItem *dock(int index) const { return index == 0 ? m_hDock : index == 1 ? m_vDock : nullptr; }
    float sensitivity(int index) const;
    // The label's number: the value × 50, truncated.
    static int sensitivityPercent(float value);
    QString aimToolTip() const;
    void placeCursor(int index);
    QPoint hDockOffset() const;
    QPoint vDockOffset() const;
    QRect sliderLabelRect(int index) const;

    void moveTo(const QPoint &position) override;
    void moveBy(const QPoint &offset) override;
    void dragHandle(const QPoint &position, KmBaseItem *handle) override;
    void paintEdit(QPainter *painter) override;
    void paintHint(QPainter *painter, int transparency) override;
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
    QString keyText(int part) const override;
    QPoint tipPosition() const override;
    QRect deleteButtonRect() const override;
    QList<int> keys() const override;

private:
    KmBaseItem *m_aim = nullptr;
    KmBaseItem *m_hCursor = nullptr;
    KmBaseItem *m_hDock = nullptr;
    KmBaseItem *m_vCursor = nullptr;
    KmBaseItem *m_vDock = nullptr;
};

// The slider rule the aim and skill items share: a cursor's top on its dock
// for a value, and the value a pointer height gives.
namespace KmSlider {
// top = dock top + (dock height − cursor height) × (max − v) / span, truncated.
int cursorTop(const QRect &dock, int cursorHeight, double value, double max, double span, bool roundUp);
double valueAt(int pointerY, const QRect &dock, int cursorHeight, double min, double max);
} // namespace KmSlider
