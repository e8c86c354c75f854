#pragma once

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// One part of a tip banner's line, centred on (x, y) when painted.
class TipsItem
{
public:
    virtual ~TipsItem() = default;
    virtual void paint(QPainter *painter) { (void)painter; }
    virtual int width() const { return 0; }

    // The item's centre relative to the box's left edge.
    int offsetX = 0;
    int x = 0;
    int y = 0;
};

class TipsIconItem : public TipsItem
{
public:
    explicit TipsIconItem(const QPixmap &pixmap);
    void paint(QPainter *painter) override;
    int width() const override { return m_pixmap.width(); }

private:
    QPixmap m_pixmap;
};

// A text; a highlighted one (the key name) is framed, 6 pixels around.
class TipsTextItem : public TipsItem
{
public:
    TipsTextItem(const QString &text, const QFont &font, bool highlighted);
    void paint(QPainter *painter) override;
    int width() const override;

    QString text() const { return m_text; }
    bool highlighted() const { return m_highlighted; }
    QRect textRect() const { return m_textRect; }
    QRect frameRect() const { return m_frameRect; }

private:
    QString m_text;
    QFont m_font;
    bool m_highlighted;
    QRect m_textRect;
    QRect m_frameRect;
};
