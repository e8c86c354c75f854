#pragma once

#include <QObject>
#include <QRect>
#include <QString>

// A button the tile paints itself over its picture: no widget, so it never
// takes the pointer away from the tile.
class VirtualButtonItem : public QObject
{
    Q_OBJECT
public:
    explicit VirtualButtonItem(const QString &text, QObject *parent = nullptr)
        : QObject(parent)
        , text(text)
    {
    }

    QString text;
    bool shown = false;
    QRect rect;
    bool pressed = false;
};
