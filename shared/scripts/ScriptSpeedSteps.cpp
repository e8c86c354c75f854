/*
 * Builds the speed list and converts between a speed, its one-decimal text and its position in the
 * list.
 */
#include "scripts/ScriptSpeedSteps.h"

#include <cmath>

namespace ScriptSpeedSteps {

int fill(QVector<float> &steps)
{
    steps.clear();
    for (int i = 1; i <= 9; ++i)
        steps.append(float(i) / 10.0f);
    for (int i = 1; i <= 10; ++i)
        steps.append(float(i));
    // The nine tenths fill positions 0 to 8, so 1 sits at 9.
    return 9;
}

int indexNear(const QVector<float> &steps, double value)
{
    for (int i = 0; i < steps.size(); ++i) {
        if (std::fabs(double(steps.at(i)) - value) < 0.001)
            return i;
    }
    return -1;
}

int indexOfSpeed(const QVector<float> &steps, float speed)
{
    // Rounding through the text lets 0.54 become "0.5" and match position 4.
    return indexNear(steps, text(speed).toDouble());
}

QString label(float value)
{
    if (value > 0.95f)
        return QStringLiteral("x%1").arg(int(value + 0.5f));
    return QStringLiteral("x") + text(value);
}

QString text(float value)
{
    return QString::number(double(value), 'f', 1);
}

} // namespace ScriptSpeedSteps
