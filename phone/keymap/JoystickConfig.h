#pragma once

#include <QString>

// One gamepad configuration of one app package, copied whole. The gamepad
// table's columns join it when the database is built.
struct JoystickConfig
{
    QString pkgName;
    QString name;
};
