#pragma once

// What the start-up reads to size the phone picture, and what it decides.
struct StartupGeometryInput
{
    int orientation = 0;            // start parameter, quarter turns
    int orientationPreference = 0;  // config.ini preference/orientation
    bool saveWindowSize = false;
    int lastWidth = 0;
    int lastHeight = 0;
    double lastScalePercent = 0;
    float lastOrientation = 0;
    int resWidth = 0;
    int resHeight = 0;
    int presetMode = 0;
    int presetWidth = 0;
    int presetHeight = 0;
};

struct StartupGeometry
{
    float rotation = 0;
    int width = 720;
    int height = 1280;
    double scale = 1.0;
};

// Starts from the record's own values in `current`: the saved picture when it
// is complete and the orientation follows the phone; else the custom preset
// size, or the chosen resolution at the preset's width.
StartupGeometry decideStartupGeometry(const StartupGeometryInput &in, const StartupGeometry &current);
