#pragma once

#include <QRect>

#include <functional>

// The pointer is kept over the phone's picture while any input-engine manager
// needs the mouse captured; each has its own reason bit.
enum CursorClipReason : unsigned {
    ClipReasonShot = 1,
    ClipReasonSkill = 2,
    ClipReasonObserve = 4,
};

void setCursorClipReason(unsigned bits, bool on);
// reset: forget every reason and release. Else clip while active and a reason
// is set, release otherwise.
void refreshCursorClip(bool active, bool reset);
unsigned cursorClipReasons();

// Where the clip goes, asked each time it is applied (the window moves).
void setCursorClipAreaProvider(std::function<QRect()> provider);

// The global rectangle over the content area (left, top, right and bottom
// as the content's corners map to the screen), less a strip on the right:
// 15 pixels in full screen, else the toolbar's width unless it is hidden.
// Right and bottom are exclusive, as the corner maps.
QRect cursorClipRect(const QPoint &contentTopLeft, const QPoint &contentBottomRight, bool fullScreen,
                     bool toolbarHidden, int toolbarWidth);
