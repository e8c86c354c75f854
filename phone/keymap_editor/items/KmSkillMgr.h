#pragma once

#include "keymap_editor/items/KmBaseMgr.h"
#include "keymap_editor/items/SkillFeatureFrame.h"

#include <QPointer>

// A skill of arena games: the skill button's place and key, the cast range
// (a slider, 0.3 at the dock's bottom to 1.0 at its top; a circle of that
// range is drawn while hovered) and the cast features chosen in a popup.
// Item ids 63 to 68; id − 63 is the skill slot.
class KmSkillMgr : public KmBaseMgr
{
    Q_OBJECT
public:
    KmSkillMgr(int itemId, const QPoint &position, int key, float range, int features, int naviMode,
               const QString &description, QObject *parent);
    ~KmSkillMgr() override;

    KmBaseItem *skillItem() const { return m_skill; }
    KmBaseItem *rangeCursor() const { return m_cursor; }
    KmBaseItem *rangeDock() const { return m_dock; }
    SkillFeatureFrame *featureFrame() const { return m_frame; }
    // The range slider and circle show while this holds.
    bool isHovered() const { return m_hovered; }
    float range() const;
    QString skillToolTip() const;
    void placeRangeCursor();
    QPoint dockOffset() const;
    QRect rangeCircleRect() const;
    // Hides the popup when it is open.
    void closeSetting();

    void moveTo(const QPoint &position) override;
    void moveBy(const QPoint &offset) override;
    void dragHandle(const QPoint &position, KmBaseItem *handle) override;
    void paintEdit(QPainter *painter) override;
    void paintHint(QPainter *painter, int transparency) override;
    void resetHover() override;
    void updateHover(const QPoint &position) override;
    void shake() override;
    void openSetting() override;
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
    QRect settingButtonRect() const override;
    QList<int> keys() const override;
    QPixmap paintSettingButton() const override;
    QSize settingButtonSize() const override;

private:
    KmBaseItem *m_skill = nullptr;
    KmBaseItem *m_cursor = nullptr;
    KmBaseItem *m_dock = nullptr;
    // The popup is a child of the overlay; the overlay may go first on shutdown.
    QPointer<SkillFeatureFrame> m_frame;
    bool m_hovered = false;
};

// Beside the setting button when the main window has room on its right, else
// above the item.
void placeFeatureFrame(QWidget *popup, const QRect &settingButton);
