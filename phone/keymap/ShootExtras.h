#pragma once

#include <QString>

// A game's shooting settings, which only the read-only default database holds;
// a key-mapping record copies them when it is first asked for one.
struct ShootExtras
{
    bool loaded = false;
    bool drawDependOnDb = false;
    bool preciseMatch = false;
    int wheel = 1;
    // Negative: no view rectangle.
    int shootViewDelay = -1;
    int shootViewRepair = 0;
    int shootViewOffsetX = 65;
    int shootViewOffsetY = 65;
    // Empty or four percentages joined by ":".
    QString shootViewEdge;
    QString shootViewEdgeEx;
};
