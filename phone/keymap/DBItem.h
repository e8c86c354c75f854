#pragma once

#include <QMetaType>
#include <QString>

// One row of the configuration list: a configuration, a letter title that
// groups built-in configurations, or the row that creates a configuration.
struct DBItem
{
    // 0 configuration, 1 letter title, 2 create row.
    int rowKind = 0;
    QString name;
    // 1 built-in (restorable), 0 the user's own, -1 unset: not painted.
    int origin = -1;
    int mouseNavi = -1;
    // 0 keyboard and mouse, 1 gamepad.
    int operatorMode = -1;
    bool current = false;
    bool editable = true;
    bool editHover = false;
    bool deletable = true;
    bool deleteHover = false;
    bool modified = true;
    bool reloadHover = false;
};

Q_DECLARE_TYPEINFO(DBItem, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(DBItem)
