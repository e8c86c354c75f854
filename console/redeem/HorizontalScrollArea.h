#pragma once

#include <QScrollArea>

// A strip that the mouse wheel scrolls sideways, 40 pixels a notch.
class HorizontalScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override;
};
