#pragma once

#include <QString>

// Makes widget tests measure text the same way on every machine: loads one
// font file explicitly and makes it the application font at a fixed pixel
// size, sets the display scale to 1 and opens the theme compiled into the
// test. Call from initTestCase, after the application object exists.
namespace WidgetTestEnv {
bool setUp();
QString fontFamily();
} // namespace WidgetTestEnv
