#pragma once

#include "keymap_editor/items/KmBaseItem.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <initializer_list>

class KeyMappingConfig;
class QPainter;
class QTimer;

// An editor item of the key-mapping overlay, built of sub-items. The overlay
// drives every kind through the virtual operations; positions are saved in
// the 1440 x 810 frame of the record.
class KmBaseMgr : public QObject
{
    Q_OBJECT
public:
    KmBaseMgr(QObject *parent, int index);
    ~KmBaseMgr() override;

    int index() const { return m_index; }
    // 0 not hovered, 1 over the item, 2 over its delete button.
    int hoverState() const { return m_hoverState; }
    bool settingHovered() const { return m_settingHovered; }
    KmBaseItem *conflictItem() const { return m_conflictItem; }

    virtual void moveTo(const QPoint &position);
    virtual void moveBy(const QPoint &offset);
    virtual void dragHandle(const QPoint &position, KmBaseItem *handle);
    virtual void paintEdit(QPainter *painter);
    virtual void paintHint(QPainter *painter, int transparency);
    virtual void clearSelection();
    virtual void select(KmBaseItem *subItem);
    virtual void resetHover();
    virtual void updateHover(const QPoint &position);
    virtual void shake();
    virtual void openSetting();
    virtual void rescale(const QSize &oldSize, const QSize &newSize);
    virtual void saveTo(KeyMappingConfig *record, double fx, double fy);
    virtual void applyToRuntime(const QPoint &origin);
    virtual bool handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip);
    virtual bool contains(const QPoint &position) const;
    virtual int cursorShapeAt(const QPoint &position) const;
    virtual KmBaseItem *itemByKey(int key) const;
    virtual KmBaseItem *itemAt(const QPoint &position) const;
    virtual KmBaseItem *itemByIndex(int index) const;
    virtual QString toolTipAt(const QPoint &position) const;
    virtual QString keyText(int part) const;
    virtual QPoint center() const;
    virtual QPoint tipPosition() const;
    virtual QRect deleteButtonRect() const;
    virtual QRect settingButtonRect() const;
    virtual QList<int> keys() const;
    virtual QPixmap paintSettingButton() const;
    virtual QSize settingButtonSize() const;
    // What the item draws beside its parts that a drag must keep on the
    // picture; null for an item that may stand half off it.
    virtual QRect paintedExtent() const;

    static QColor textColor();
    static QColor outlineColor();
    static QColor warningColor();
    void paintKeyText(QPainter *painter, const KmBaseItem *subItem) const;
    // style 0 plain, 1 macro, 2 recorded script; (0, 0) centres on the sub-item.
    void paintKeyHint(QPainter *painter, const KmBaseItem *subItem, int transparency, int style, int x, int y) const;
    QPixmap deleteButtonPixmap() const;
    void paintDeleteButton(QPainter *painter, const QRect &rect) const;
    static QSize deleteButtonSize();
    static QPixmap keyIconPixmap(const QString &backgroundPath, const QString &keyText, bool conflict);
    void shakeItems(const QList<KmBaseItem *> &subItems);
    bool isShaking() const;
    void setConflictItem(KmBaseItem *subItem);
    static QRect unitedRect(const QList<QRect> &rects);

    // Record positions and picture sizes come from files; a value beyond int
    // is clamped before it is rounded (halves upward).
    static int nearest(double value);
    // Per axis nearest(c / old * new - c): the offset that keeps c at the same
    // relative place. An empty old size gives no offset.
    static QPoint rescaleOffset(const QPoint &c, const QSize &oldSize, const QSize &newSize);
    // ((l + r) / 2, (t + b) / 2), truncating.
    static QPoint rectCenter(const QRect &rect);
    // The rectangle of size centred on p the way the touch kinds place pictures.
    static QRect centeredRect(const QPoint &p, const QSize &size);
    // The delete button inside a picture's top-right corner, 2 px in from
    // its right edge and 2 px below its top; null without a picture.
    static QRect cornerDeleteButton(const KmBaseItem *picture);
    // Where the tips label goes: 26 px below a sub-item, centred on it; (0, 0) without one.
    static QPoint tipBelow(const KmBaseItem *subItem);
    // The keys of the sub-items that exist, in order.
    static QList<int> keysOf(std::initializer_list<const KmBaseItem *> subItems);

protected:
    void setHoverState(int state) { m_hoverState = state; }
    void setSettingHovered(bool on) { m_settingHovered = on; }

private:
    void shakeStep();
    void stopShake();

    bool m_settingHovered = false;
    int m_index;
    int m_hoverState = 0;
    // Four steps per cycle; one step per timer tick, so the GUI thread never
    // sleeps and a replaced shake can put its sub-items back.
    int m_shakeCycles = 0;
    int m_shakeStep = 0;
    QTimer *m_shakeTimer = nullptr;
    QList<KmBaseItem *> m_shakeItems;
    KmBaseItem *m_conflictItem = nullptr;
};

bool isMouseKeyText(const QString &keyText);
QString mouseIconPath(const QString &keyText);
QString mouseConflictIconPath(const QString &keyText);
QString mouseSmallIconPath(const QString &keyText);
