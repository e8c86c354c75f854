#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariantList>

class QPainter;
class QWidget;

// The texts a widget draws itself, each with the box it took, gathered while
// one of its paints runs and then published as the widget's "paintedTexts"
// property (a list of maps with "text" and "rect"), where a check of the
// program's texts finds them as it finds a label's. A text that only
// describes something beside it (a slider's value) may be movable: it is
// drawn once the paint's other texts are, where it covers none of them.
// Paints on one thread, one widget at a time.
class PaintedTexts
{
public:
    struct Movable
    {
        QString text;
        QRect box;
        QRect bounds;
        QFont font;
        QColor outline;
        QColor fill;
    };

    explicit PaintedTexts(QWidget *widget);
    ~PaintedTexts();
    PaintedTexts(const PaintedTexts &) = delete;
    PaintedTexts &operator=(const PaintedTexts &) = delete;

    // Notes a text drawn in box while a widget's paint gathers; else nothing.
    static void add(const QString &text, const QRect &box);
    // Keeps a movable text for placeMovable; false (draw it now) when no
    // paint gathers.
    static bool defer(const Movable &text);
    // Draws the movable texts, each at the nearest place to its own, within
    // its bounds, that covers no text drawn before it.
    void placeMovable(QPainter *painter);

    // Where box goes: itself when it covers none of taken, else the nearest
    // free place a step of half its width or its height away, kept within
    // bounds (null: anywhere); itself when none is free.
    static QRect freePlace(const QRect &box, const QList<QRect> &taken, const QRect &bounds);

private:
    QWidget *m_widget;
    QVariantList m_texts;
    QList<QRect> m_boxes;
    QList<Movable> m_movable;
    PaintedTexts *m_outer;
};
