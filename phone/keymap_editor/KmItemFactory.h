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

    // Item ids: key items 1-50, swipes 51-58, the two pads, the shooting
    // pair, skills 63-68 and the single controls up to the score key.
    static constexpr int kFirstItemId = 1;
    static constexpr int kLastItemId = 77;

    static void build(const KeyMappingConfig &record, const Context &context, const Sink &add);
    // Whether build makes the item of this id from record.
    static bool makesItem(int id, const KeyMappingConfig &record, int naviMode, bool arenaGame);
    // The fields the item of this id saves, copied from one record to another.
    static void carryItem(int id, const KeyMappingConfig &from, KeyMappingConfig &to);
    // Whether saving takes this id's fields from record while the overlay has
    // no item of it: record holds them yet makes no item (a key slot without
    // a key, a GPS range without a GPS control), so they pass through
    // unchanged. The other navigation mode's pad is carryUneditable's.
    static bool carriedWithoutItem(int id, const KeyMappingConfig &record, int naviMode, bool arenaGame);
    // Copies into out what record holds that the editor does not show, so
    // that saving the editor's items loses none of it: the map and score keys
    // outside arena games, and the fields of the other navigation mode's pad.
    static void carryUneditable(const KeyMappingConfig &record, bool arenaGame, int naviMode, KeyMappingConfig &out);
};
