#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class KeyMappingConfig;
class KmBaseMgr;
class QObject;

// Turns a stored scheme into editor items, one row per item kind in record
// order; what the editor does not show passes through saving untouched.
class KmItemFactory
{
public:
    struct Context
    {
        double fx = 1.0; // picture width / 1440
        double fy = 1.0; // picture height / 810
        int naviMode = 0;
        // Map and score keys exist only for arena games.
        bool arenaGame = false;
        QObject *parent = nullptr;
        // P(x, y): a record point in picture pixels.
        QPoint scaled(double x, double y) const;
    };
    using Sink = std::function<void(KmBaseMgr *)>;

    static void build(const KeyMappingConfig &record, const Context &context, const Sink &add);
    // Copies into out what record holds that the editor does not show, so
    // that saving the editor's items loses none of it: the map and score keys
    // outside arena games, and the fields of the other navigation mode's pad.
    static void carryUneditable(const KeyMappingConfig &record, bool arenaGame, int naviMode, KeyMappingConfig &out);
};
