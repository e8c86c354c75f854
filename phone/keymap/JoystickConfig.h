#pragma once

#include <QString>

// One gamepad configuration of one app package, copied whole. Positions are
// fractions of the overlay; a point at (0, 0) is not mapped. Button slots
// fill from the first; a key of 0 marks a free slot, one above 1000 a button
// pressed together with the right stick.
struct JoystickConfig
{
    static constexpr int kPovCount = 4;
    static constexpr int kButtonCount = 32;

    QString pkgName;
    QString name;
    // Index 0 the left stick, 1 the right.
    float stickX[2] = {};
    float stickY[2] = {};
    float stickSen[2] = {};
    float lStickRange = 0;
    float rStickRangeX = 0;
    float rStickRangeY = 0;
    // Forward, backward, left, right.
    float povX[kPovCount] = {};
    float povY[kPovCount] = {};
    QString povMacros[kPovCount];
    float btnX[kButtonCount] = {};
    float btnY[kButtonCount] = {};
    int btnKey[kButtonCount] = {};
    QString btnMacros[kButtonCount];
    int modified = 0;
};
