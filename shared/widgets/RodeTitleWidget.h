#pragma once

#include "devod_global.h"

#include <QWidget>

// The title bar of RodeBaseDialog; presses go on to the dialog, which moves it.
class DEVOD_EXPORT RodeTitleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RodeTitleWidget(QWidget *parent = nullptr);

    bool isDraggable() const;
    void setDraggable(bool draggable);
    // The top three pixel rows, where a press may start a drag of the top edge.
    bool isDragAreaTriggered(const QPoint &pos) const;

signals:
    void sigDragBegin();
    void sigUpdateDragGeometory(int hitScaleType, int widthChange, int heightChange);
    void sigSetFocus();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
    bool m_dragAreaPressed = false;
    bool m_draggable = false;
    QPoint m_pressGlobalPos;
};
