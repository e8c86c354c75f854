#pragma once

#include "devod_global.h"

#include <QString>
#include <QVector>

// The speeds both replay editors offer: 0.1 to 0.9, then 1 to 10.
namespace ScriptSpeedSteps {

// Fills steps and returns the position of 1.
DEVOD_EXPORT int fill(QVector<float> &steps);
// The first step within 0.001 of value; -1 when none.
DEVOD_EXPORT int indexNear(const QVector<float> &steps, double value);
// The step of a stored speed as printed with one decimal; -1 when none.
DEVOD_EXPORT int indexOfSpeed(const QVector<float> &steps, float speed);
// "x1" to "x10" above 0.95, else "x0.1" to "x0.9".
DEVOD_EXPORT QString label(float value);
// A speed's text with one decimal, in the C locale.
DEVOD_EXPORT QString text(float value);

} // namespace ScriptSpeedSteps
