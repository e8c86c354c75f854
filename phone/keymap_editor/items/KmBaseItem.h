#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

// One picture of an editor item: a rectangle on the overlay and, optionally,
// a key. Rectangles use inclusive right and bottom edges.
class KmBaseItem
{
public:
    KmBaseItem() = default;
    virtual ~KmBaseItem() = default;
    KmBaseItem(const KmBaseItem &) = delete;
    KmBaseItem &operator=(const KmBaseItem &) = delete;

    int key() const { return m_key; }
    void setKey(int key) { m_key = key; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    QRect rect() const { return m_rect; }
    void setRect(const QRect &rect) { m_rect = rect; }
    void moveBy(const QPoint &offset) { m_rect.translate(offset); }
    QString tip() const { return m_tip; }
    void setTip(const QString &tip) { m_tip = tip; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }

    bool acceptsKey() const { return m_acceptsKey; }
    void setAcceptsKey(bool on) { m_acceptsKey = on; }
    bool acceptsMouse() const { return m_acceptsMouse; }
    void setAcceptsMouse(bool on) { m_acceptsMouse = on; }
    bool acceptsWheel() const { return m_acceptsWheel; }
    void setAcceptsWheel(bool on) { m_acceptsWheel = on; }
    bool movesItem() const { return m_movesItem; }
    void setMovesItem(bool on) { m_movesItem = on; }
    // 1: warn, a second press of the same key swaps; 2: warn, choose another
    // key; anything else: no check.
    int conflictKind() const { return m_conflictKind; }
    void setConflictKind(int kind) { m_conflictKind = kind; }

    QPixmap icon() const { return m_icon; }
    QPixmap displayIcon() const { return m_highlightIcon.isNull() ? m_icon : m_highlightIcon; }
    // Paths under ":/keymapping/", resolved for the display scale.
    void setIcon(const QString &path);
    void setHighlightIcon(const QString &path);

    QString keyText() const;

private:
    bool m_acceptsKey = false;
    bool m_acceptsMouse = false;
    bool m_acceptsWheel = false;
    bool m_movesItem = false;
    int m_conflictKind = 2;
    int m_key = 0;
    QVariant m_value;
    QRect m_rect;
    QString m_tip;
    QString m_description;
    QPixmap m_icon;
    QPixmap m_highlightIcon;
};

// False for a null sub-item; edges count as inside.
bool itemContains(const QPoint &point, const KmBaseItem *item);
// Key 0 never matches.
bool itemHasKey(int key, const KmBaseItem *item);
