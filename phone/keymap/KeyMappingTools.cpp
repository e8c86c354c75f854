/*
 * Describes the palette's tools in one table and works out where their tiles go. A mode list
 * chooses which tools appear and in what order, the two tab lists choose the tab, and layout joins
 * them with the table by id. A tool therefore gets a tile only when its id is spelled the same in
 * the table, in the mode list and in one of the tab lists. Tips and captions are translated when
 * asked for, not stored in the table.
 */
#include "keymap/KeyMappingTools.h"

#include <QCoreApplication>

namespace KeyMappingTools {

namespace {

// A key without a translation comes back as the key itself, so a gap shows up as raw text in the
// panel.
QString panelText(const char *key)
{
    return QCoreApplication::translate("PanelKeyMappingFrame", key);
}

QStringList ids(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *id : list)
        out << QLatin1String(id);
    return out;
}

} // namespace

// Built once on the first call and kept until exit, so callers may hold references to entries. The
// fields point at string literals; groupKey and toolKey are null for "observe", whose tip has its
// own branch in tipText.
const QVector<Tool> &table()
{
    static const QVector<Tool> tools = {
        {"direct", ":/keymapping/moveKey.png", "KEYMAPPING_SELECTED_MOVE", "ToolTip_SteeringWheel", "Tips_CommonMapping", "Tips_SetDirectionRockerDragToChangeRange"},
        {"direct2", ":/keymapping/moveKey2.png", "KEYMAPPING_SELECTED_MOVE", "ToolTip_SteeringWheel", "Tips_CommonMapping", "Tips_SetDirectionRockerDragToChangeRange"},
        {"normalkey", ":/keymapping/click.png", "KEYMAPPING_SELECTED_CLICKMODE", "ToolTip_SingleKey", "Tips_CommonMapping", "Tips_DragToSomePositionAndEdit"},
        {"rightattack", ":/keymapping/attackKey.png", "KEYMAPPING_SELECTED_ATTACK", "ToolTip_RightMouseAttack", "Tips_MobaMapping", "Tips_DragToAttackPositionAndAttack"},
        {"smartmagic", ":/keymapping/touchSlideKey.png", "KEYMAPPING_SELECTED_TOUCHSLIDE", "ToolTip_SmartSkill", "Tips_MobaMapping", "Tips_SmartCastDragSkillPosition"},
        {"leftshoot", ":/keymapping/shootKey.png", "KEYMAPPING_SELECTED_SHOOTACTION", "ToolTip_LeftMouseShoot", "Tips_ShootMapping", "Tips_DragToOpenPositionAndShoot"},
        {"quasiheart", ":/keymapping/viewKey.png", "KEYMAPPING_SELECTED_SHOOTVIEWDIR", "ToolTip_FrontSight", "Tips_ShootMapping", "Tips_DragToSightPosition"},
        {"sensor", ":/keymapping/tiltKey.png", "KEYMAPPING_SELECTED_GRAVITYTILT", "ToolTip_GravityTilt", "Tips_OtherMapping", "Tips_SetGravitySensing"},
        {"gps", ":/keymapping/gpsKey.png", "KEYMAPPING_SELECTED_GPS", "ToolTip_GPS", "Tips_OtherMapping", "Tips_GPS"},
        {"observe", ":/keymapping/observeKey.png", "KEYMAPPING_SELECTED_OBSERVE", "ToolTip_Observe", nullptr, nullptr},
        {"macros", ":/keymapping/macrosKey.png", "KEYMAPPING_SELECTED_MACROS", "ToolTip_Macros", "Tips_OtherMapping", "Tips_MacrosEdit"},
        {"3dview", ":/keymapping/3DKey.png", "KEYMAPPING_SELECTED_3DVIEW", "ToolTip_3D_View", "Tips_OtherMapping", "Tips_3D_View"},
        {"sight", ":/keymapping/sightKey.png", "KEYMAPPING_SELECTED_SIGHT", "ToolTip_Sight", "Tips_MobaMapping", "Tips_PressedToSightInfo"},
        {"repeat", ":/keymapping/repeatKey.png", "KEYMAPPING_SELECTED_REPEAT", "ToolTip_Repeat", "Tips_CommonMapping", "Tips_PressedToTouchRepeatedly"},
        {"record", ":/keymapping/recordKey.png", "KEYMAPPING_SELECTED_RECORD", "ToolTip_Record", "Tips_OtherMapping", "Tips_Record"},
        {"cooperate", ":/keymapping/recordKey.png", "KEYMAPPING_SELECTED_COOPERATE", "ToolTip_Cooperate", "Tips_OtherMapping", "Tips_Cooperate"},
        {"joybtn", ":/keymapping/click.png", "KEYMAPPING_SELECTED_JOYBTN", "ToolTip_Joy_Btn", "Tips_JoyMapping", "Tips_Joy_Btn"},
        {"joylstick", ":/keymapping/joyLStick.png", "KEYMAPPING_SELECTED_JOYLSTICK", "ToolTip_Joy_LStick", "Tips_JoyMapping", "Tips_Joy_LStick"},
        {"joyrstick", ":/keymapping/joyRStick.png", "KEYMAPPING_SELECTED_JOYRSTICK", "ToolTip_Joy_RStick", "Tips_JoyMapping", "Tips_Joy_RStick"},
    };
    return tools;
}

// The order here is the order of the tiles within each tab, so moving an id shifts the ones after
// it.
QStringList wasdTools()
{
    return ids({"direct", "normalkey", "rightattack", "repeat", "smartmagic", "3dview", "leftshoot", "quasiheart",
                "observe", "macros", "sight", "cooperate", "record"});
}

// Has "direct2" where the WASD list has "direct", and no "rightattack". Both direction tools call
// the same service but differ in id and drag picture.
QStringList lolTools()
{
    return ids({"direct2", "normalkey", "smartmagic", "repeat", "3dview", "leftshoot", "quasiheart", "observe",
                "macros", "sight", "cooperate", "record"});
}

// Offers neither "rightattack" nor "sight".
QStringList mode2Tools()
{
    return ids({"direct", "normalkey", "leftshoot", "repeat", "quasiheart", "observe", "macros", "smartmagic",
                "3dview", "cooperate", "record"});
}

// These ids are all on the Base tab, so this list leaves the Advanced tab without tiles.
QStringList joyTools()
{
    return ids({"joybtn", "joylstick", "joyrstick"});
}

// Only membership counts here; the order of the tiles comes from the mode list.
QStringList baseTabTools()
{
    return ids({"direct", "direct2", "normalkey", "rightattack", "smartmagic", "leftshoot", "quasiheart", "joybtn",
                "joylstick", "joyrstick", "repeat"});
}

QStringList advancedTabTools()
{
    // A record key records its own script now, so the palette offers it.
    return ids({"observe", "macros", "3dview", "sight", "cooperate", "record"});
}

QString tipText(const Tool &tool)
{
    const QString id = QLatin1String(tool.id);
    // Handled before the general case because this entry has no group or tool key to translate.
    if (id == QLatin1String("observe")) {
        return QStringList{panelText("Tips_ShootMapping"),
                           panelText("Tips_PressedToViewPositionInfo"),
                           panelText("Tips_MobaMapping"),
                           panelText("Tips_PressedToViewMapInfo")}
            .join(QLatin1Char('\n'));
    }
    QString toolText = panelText(tool.toolKey);
    if (id == QLatin1String("repeat")) {
        // Only the first marker is replaced, and a translation without one stays as it is: "Press
        // %1 times" would become "Press N times".
        const int at = toolText.indexOf(QLatin1String("%1"));
        if (at >= 0)
            toolText.replace(at, 2, QStringLiteral("N"));
    }
    return panelText(tool.groupKey) + QLatin1Char('\n') + toolText;
}

QString caption(const Tool &tool)
{
    return panelText(tool.captionKey);
}

QVector<Placement> layout(const QStringList &modeList)
{
    const QStringList base = baseTabTools();
    const QStringList advanced = advancedTabTools();
    QVector<Placement> out;
    int baseCount = 0;
    int advancedCount = 0;
    for (const QString &id : modeList) {
        // An id that is not in the table matches nothing and gets no tile, and takes up no cell.
        for (const Tool &tool : table()) {
            if (id != QLatin1String(tool.id))
                continue;
            if (base.contains(id)) {
                // Each tab counts its own tiles, so tools of the other tab leave no gaps. In the
                // WASD list "smartmagic" is the fifth Base tool (count 4) and gets row 2, column
                // 0; "3dview" goes to Advanced at row 0, column 0; "leftshoot" (count 5) then
                // follows at row 2, column 1.
                out.append({id, 0, baseCount / 2, baseCount % 2});
                ++baseCount;
                break;
            }
            if (advanced.contains(id)) {
                out.append({id, 1, advancedCount / 2, advancedCount % 2});
                ++advancedCount;
                break;
            }
        }
    }
    return out;
}

} // namespace KeyMappingTools
