#pragma once

#include <QObject>

class MainWindow;
class PosWidget;
class QPoint;

// The box over the picture that shows the pointer's position in phone
// pixels, made the first time it is switched on. The window owns it and
// places it again whenever the window or the picture moves; GUI thread only.
class MousePositionBox : public QObject
{
    Q_OBJECT
public:
    explicit MousePositionBox(MainWindow *window);

    void ensurePosWidget();
    void placePosWidget();
    // The pointer's content-area position, shown in phone pixels.
    void showMousePosition(const QPoint &contentPos);
    PosWidget *posWidget() const { return m_posWidget; }

private:
    MainWindow *m_window;
    PosWidget *m_posWidget = nullptr;
};
