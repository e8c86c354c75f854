#pragma once

#include "common/WindowGeometryHelpers.h"
#include "mainwindow/MainWindowGeometry.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class MainWindow;

// The window's size and place and the picture's place in it: the first
// placement, turns, the toolbar's width, console orders, the title drag and
// the phone's resolutions, over MainWindowGeometry's plain rules. The content
// size last used upright and on the side comes back with the next turn. The
// window owns it; GUI thread only.
class WindowLayout : public QObject
{
    Q_OBJECT
public:
    explicit WindowLayout(MainWindow *window);

    // mode 1: the first placement; 0: the phone turned; 2: the toolbar was
    // shown or hidden.
    void adjustWindowGeometry(int mode);
    // Console order "setwindowgeometry": the planned height, 0 in full screen.
    int scaleWindowAndMove(int nWidth, int nHeight, int nX, int nY);
    void layoutVideo();
    // Copies the overlay's size and the video origin for macro threads.
    void publishOverlayGeometry();
    void clickRotateScreen();
    // The phone reports a turn of quarterTurns × 90 degrees.
    void handleRotation(int quarterTurns);
    void beginTitleDrag();
    void onTitleDrag(int hitScaleType, int widthChange, int heightChange);
    // The border or corner hitCode dragged by (dx, dy) since the window had
    // the start geometry: the picture keeps its aspect, the opposite border
    // its place, the window and the key-mapping panel beside it stay within
    // the screen's work area, and the next turn takes the default size.
    void dragBorder(int hitCode, int dx, int dy, const QRect &start);
    // A border drag called off: the window's geometry and the next turn's
    // size as they were before it.
    void restoreDragStart(const QRect &start, bool userResized);
    void onInitResolutionFromServer(int nMode, const QByteArray &byteArray);
    void clickChangeResolution();

    QRect screenAvailableAt(const QPoint &point) const;
    AspectResizeInput aspectResizeInput() const;
    // The rotation the window's size was last made for; -1 before the first.
    int appliedRotation() const { return m_appliedRotation; }
    // The next turn takes the default size, not the one stored.
    void setUserResized() { m_userResized = true; }
    bool userResized() const { return m_userResized; }
    QSize portraitSize() const { return m_portraitSize; }
    QSize landscapeSize() const { return m_landscapeSize; }
    QRect videoRect() const { return m_videoRect; }
    // The picture's top-left corner in the render container.
    QPoint videoOffset() const { return m_videoOffset; }
    // The picture's top-left corner in the content area.
    QPoint videoOrigin() const { return m_videoOrigin; }
    void setVideoOrigin(const QPoint &origin);
    int resolutionMode() const { return m_resolutionMode; }
    QList<ResolutionInfo> resolutionList() const { return m_resolutionList; }

private:
    void storeContentSize(const QSize &size);
    void applyPlacement(const PhoneWindowPlacement &placement);
    void applyResolutionMode(int mode);
    void applyBorderRect(const QRect &rect);

    MainWindow *m_window;
    QSize m_portraitSize;
    QSize m_landscapeSize;
    int m_appliedRotation = -1;
    bool m_userResized = false;
    QPoint m_videoOffset;
    QRect m_videoRect;
    int m_videoRotation = 0;
    QPoint m_videoOrigin;
    int m_resolutionMode = 0;
    QList<ResolutionInfo> m_resolutionList;
    QRect m_dragStartGeometry;
};
