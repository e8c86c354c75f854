#pragma once

#include "keymap_editor/items/KmBaseMgr.h"

#include <QStringList>

// One touch point pressed by one key: the simplest editor item and the base
// of the touch-style kinds. Item ids 1 to 50.
class KmTouchMgr : public KmBaseMgr
{
    Q_OBJECT
public:
    KmTouchMgr(int itemId, const QPoint &position, int key, const QString &description, QObject *parent);
    ~KmTouchMgr() override;

    KmBaseItem *circle() const { return m_item; }
    bool isSelected() const { return m_selected; }
    // 0 plain, 1 smart key, 2 macro, 3 repeat, 4 recorded script, 5 key pair.
    int touchKind() const { return m_touchKind; }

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
    void applyToRuntime(const QPoint &origin) override;
    bool contains(const QPoint &position) const override;
    KmBaseItem *itemByKey(int key) const override;
    KmBaseItem *itemAt(const QPoint &position) const override;
    KmBaseItem *itemByIndex(int index) const override;
    QString toolTipAt(const QPoint &position) const override;
    QString keyText(int part) const override;
    QPoint center() const override;
    QPoint tipPosition() const override;
    QRect deleteButtonRect() const override;
    QList<int> keys() const override;

protected:
    void setTouchKind(int kind) { m_touchKind = kind; }
    void setSelected(bool on) { m_selected = on; }
    // What a kind does after the touch circle is built: its picture, its
    // input flags (all on or all off but keyboard keys), conflict kind 2, its
    // key and its tip (empty keeps the circle's), centred on position.
    void becomeKind(const QString &picture, bool keyboardOnly, int key, const QString &tip, const QPoint &position);
    // The kinds' edit picture: the picture, maybe the key label, the delete button.
    void paintPicture(QPainter *painter, bool withKeyLabel);
    // Over the delete button deleteTip, over the picture the lines.
    QString composedTip(const QPoint &position, const QString &deleteTip, const QStringList &lines) const;

private:
    KmBaseItem *m_item = nullptr;
    bool m_selected = false;
    int m_touchKind = 0;
};
