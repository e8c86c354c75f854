/*
 * Settles rotation first, then size and scale: a complete saved picture returns early, else a
 * preset or a resolution overwrites the current values, which stay if neither applies.
 */
#include "startup/StartupGeometry.h"

StartupGeometry decideStartupGeometry(const StartupGeometryInput &in, const StartupGeometry &current)
{
    StartupGeometry out = current;
    out.rotation = float(in.orientation * 90);
    if (in.orientationPreference == 1)
        out.rotation = 0;
    else if (in.orientationPreference == 2)
        out.rotation = 90;

    // Percent to factor: 80 gives 0.8, and 0 counts as nothing saved.
    const double savedScale = in.lastScalePercent / 100.0;
    if (in.lastWidth != 0 && in.saveWindowSize && in.lastHeight != 0 && in.orientationPreference == 0
        && savedScale != 0) {
        out.rotation = in.lastOrientation;
        out.width = in.lastWidth;
        out.height = in.lastHeight;
        out.scale = savedScale;
        return out;
    }
    // The cast makes a negative mode huge, so -1 lands here along with 2 and above.
    if (unsigned(in.presetMode) > 1) {
        out.width = in.presetWidth > 0 ? in.presetWidth : 1;
        out.height = in.presetHeight > 0 ? in.presetHeight : 1;
        out.scale = 1.0;
    } else if (in.resHeight != 0 && in.resWidth != 0) {
        out.width = in.resWidth;
        out.height = in.resHeight;
        // With a width of 640, mode 1 gives 320 / 640 = 0.5 and mode 0 gives 0.75.
        out.scale = (in.presetMode == 1 ? 320.0 : 480.0) / in.resWidth;
    }
    return out;
}
