/*
 * Converts raw controller values into the ranges the readings use and creates the SDL backend.
 */
#include "platform/GamepadBackend.h"

#include "platform/SdlGamepadBackend.h"

#include <QtMath>

GamepadBackend::~GamepadBackend() = default;

bool isXInputName(const QString &name)
{
    for (const char *word : {"XBOX", "XINPUT", "X360"}) {
        if (name.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int gamepadAxisWithDeadZone(int raw)
{
    // -32768 becomes -32767, so both ends scale to exactly 1000 in size.
    const int clamped = qBound(-32767, raw, 32767);
    const int scaled = clamped * 1000 / 32767;
    const int magnitude = qAbs(scaled);
    if (magnitude <= 100)
        return 0;
    // Counting from the zone's edge avoids a jump there: 16384 scales to 500 and gives 444, while
    // 1000 stays 1000.
    const int spread = (magnitude - 100) * 1000 / 900;
    return scaled < 0 ? -spread : spread;
}

int gamepadHatAngle(int hatBits)
{
    switch (hatBits) {
    case 1:
        return 0;
    case 1 | 2:
        return 4500;
    case 2:
        return 9000;
    case 2 | 4:
        return 13500;
    case 4:
        return 18000;
    case 4 | 8:
        return 22500;
    case 8:
        return 27000;
    case 8 | 1:
        return 31500;
    // No bits at all, or opposite ones such as 1 | 4.
    default:
        return -1;
    }
}

std::unique_ptr<GamepadBackend> GamepadBackend::createSystemBackend()
{
    return std::make_unique<SdlGamepadBackend>();
}
