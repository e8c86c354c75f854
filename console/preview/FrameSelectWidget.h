#pragma once

#include <QWidget>

// Draws the rubber band over the tiles; lets the mouse through to them.
class FrameSelectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FrameSelectWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
