#pragma once

#include "config/RodeConfigKey.h"

// Every group and key of config.ini with the default its readers pass. Read
// with RodeConfig::getRodeConfig(key); a reader that documents another default
// passes it with the group/key form.
namespace ConfigKeys {

inline constexpr char kDebugGroup[] = "debug";
inline constexpr char kPreferenceGroup[] = "preference";
// One key per account, named by the user name; the value is the id of the
// phone group shown last.
inline constexpr char kCurrentGroupGroup[] = "currentGroup";
inline constexpr char kToolbarSettingGroup[] = "toolbarsetting";
inline constexpr char kShortcutGroup[] = "shortcut";
inline constexpr char kWindowArrangementGroup[] = "window-arrangement";
inline constexpr char kSecurityGroup[] = "security";

// Hidden switches the user edits by hand.
namespace Debug {
using K = RodeConfigKey;
inline constexpr K disablepeerfilter = K::boolean(kDebugGroup, "disablepeerfilter", false);
// The phone window attaches a virtual pad, so that gamepad mapping shows
// without a controller (local runs against the service simulator).
inline constexpr K demo_gamepad = K::boolean(kDebugGroup, "demo_gamepad", false);
// Comma-separated service addresses that replace the built-in host list (a
// local run points it at the service simulator); unset keeps gHostList.
inline constexpr K hostlist = K::withoutDefault(kDebugGroup, "hostlist", K::List);
inline constexpr K max_saved_account = K::integer(kDebugGroup, "max_saved_account", 5);
inline constexpr K max_socket_count = K::integer(kDebugGroup, "max_socket_count", -1);
inline constexpr K max_sync_num = K::withoutDefault(kDebugGroup, "max_sync_num", K::Int);
inline constexpr K multi_open = K::boolean(kDebugGroup, "multi_open", false);
inline constexpr K raiselimit = K::boolean(kDebugGroup, "raiselimit", false);
// Unset means gHostApiVersion keeps "/v3".
inline constexpr K testapi = K::withoutDefault(kDebugGroup, "testapi", K::Text);
// Some readers pass "".
inline constexpr K testupgrade = K::withoutDefault(kDebugGroup, "testupgrade", K::Text);
inline constexpr K use_gscale = K::boolean(kDebugGroup, "use_gscale", true);
inline constexpr K wsasock = K::boolean(kDebugGroup, "wsasock", true);
} // namespace Debug

namespace Preference {
using K = RodeConfigKey;
inline constexpr K agreeregisterpolicy = K::boolean(kPreferenceGroup, "agreeregisterpolicy", false);
// The Android version and the game a distribution was made for, as the setup
// program was started with them; empty when it was given none.
inline constexpr K androidVer = K::textual(kPreferenceGroup, "androidVer", "");
inline constexpr K gameId = K::textual(kPreferenceGroup, "gameId", "");
inline constexpr K autologin = K::withoutDefault(kPreferenceGroup, "autologin", K::Bool);
inline constexpr K camera_mirror = K::boolean(kPreferenceGroup, "camera_mirror", false);
inline constexpr K camera_rotation = K::integer(kPreferenceGroup, "camera_rotation", 0);
// The help page on cloning one phone's set-up onto others; empty for the
// service host's own.
inline constexpr K clone_help_url = K::textual(kPreferenceGroup, "clone_help_url", "");
inline constexpr K childpermissionwarning = K::boolean(kPreferenceGroup, "childpermissionwarning", true);
inline constexpr K console_sort = K::withoutDefault(kPreferenceGroup, "console_sort", K::Int);
// -1 follows the system's language.
inline constexpr K consolelang = K::integer(kPreferenceGroup, "consolelang", -1);
inline constexpr K custom_width = K::integer(kPreferenceGroup, "custom_width", 3);
inline constexpr K debug = K::integer(kPreferenceGroup, "debug", 0);
// The preferred-size rules read these two with 0 and -1 as their defaults.
inline constexpr K defaultHeight = K::withoutDefault(kPreferenceGroup, "defaultHeight", K::Int);
inline constexpr K defaultWidth = K::withoutDefault(kPreferenceGroup, "defaultWidth", K::Int);
inline constexpr K disableupgrade = K::withoutDefault(kPreferenceGroup, "disableupgrade", K::Bool);
inline constexpr K enableGroup = K::boolean(kPreferenceGroup, "enableGroup", true);
// The console reads it as the integer 1; both mean sound on.
inline constexpr K enableSound = K::boolean(kPreferenceGroup, "enableSound", true);
inline constexpr K exitOption = K::integer(kPreferenceGroup, "exitOption", 0);
inline constexpr K exitWarning = K::boolean(kPreferenceGroup, "exitWarning", true);
inline constexpr K host = K::textual(kPreferenceGroup, "host", "");
inline constexpr K initadblist = K::boolean(kPreferenceGroup, "initadblist", false);
inline constexpr K inputrecord_minimode = K::withoutDefault(kPreferenceGroup, "inputrecord_minimode", K::Bool);
inline constexpr K keyboard = K::integer(kPreferenceGroup, "keyboard", 0);
inline constexpr K lastlogintype = K::withoutDefault(kPreferenceGroup, "lastlogintype", K::Int);
inline constexpr K lastquerymsg = K::withoutDefault(kPreferenceGroup, "lastquerymsg", K::Int64);
inline constexpr K leftday_warning = K::integer(kPreferenceGroup, "leftday_warning", 5);
inline constexpr K notshowad = K::textual(kPreferenceGroup, "notshowad", "");
// -1 lets the carrier be chosen automatically.
inline constexpr K networkOperator = K::integer(kPreferenceGroup, "operator", -1);
inline constexpr K orientation = K::integer(kPreferenceGroup, "orientation", 0);
// Another of its readers passes 1.
inline constexpr K paytype = K::integer(kPreferenceGroup, "paytype", -1);
inline constexpr K preferred_carrier = K::integer(kPreferenceGroup, "preferred_carrier", 0);
inline constexpr K prev_mode = K::integer(kPreferenceGroup, "prev_mode", 0);
inline constexpr K prev_oriention = K::withoutDefault(kPreferenceGroup, "prev_oriention", K::Int);
inline constexpr K prev_sizetype = K::withoutDefault(kPreferenceGroup, "prev_sizetype", K::Int);
inline constexpr K refresh_interval = K::integer(kPreferenceGroup, "refresh_interval", 30000);
inline constexpr K rememberCamera = K::integer(kPreferenceGroup, "rememberCamera", -1);
// 0 automatic, 2 DPI-unaware, anything else per-monitor aware.
inline constexpr K scale_mode = K::integer(kPreferenceGroup, "scale_mode", 0);
inline constexpr K screenshot_folder = K::textual(kPreferenceGroup, "screenshot_folder", "");
inline constexpr K select_res = K::integer(kPreferenceGroup, "select_res", 2);
inline constexpr K show_sortwindow_button = K::boolean(kPreferenceGroup, "show_sortwindow_button", false);
inline constexpr K show_sync_delay_setting = K::boolean(kPreferenceGroup, "show_sync_delay_setting", true);
inline constexpr K showantifraud = K::boolean(kPreferenceGroup, "showantifraud", false);
inline constexpr K showclone = K::boolean(kPreferenceGroup, "showclone", true);
inline constexpr K sizetype = K::withoutDefault(kPreferenceGroup, "sizetype", K::Int);
inline constexpr K sync_delay = K::integer(kPreferenceGroup, "sync_delay", 0);
inline constexpr K sync_press = K::boolean(kPreferenceGroup, "sync_press", false);
inline constexpr K tip_switch = K::boolean(kPreferenceGroup, "tip_switch", true);
inline constexpr K useLan = K::boolean(kPreferenceGroup, "useLan", true);
// Where the phone window posts its usage reports; empty sends none.
inline constexpr K usage_report_url = K::textual(kPreferenceGroup, "usage_report_url", "");
inline constexpr K vid = K::textual(kPreferenceGroup, "vid", "");
// 0 for 480 x 854, 1 for 320 x 568, 2 custom.
inline constexpr K windowMode = K::integer(kPreferenceGroup, "windowMode", -1);
} // namespace Preference

// Comma-separated action numbers; the phone window writes its defaults when
// they are missing.
namespace ToolbarSetting {
using K = RodeConfigKey;
inline constexpr K base = K::withoutDefault(kToolbarSettingGroup, "base", K::List);
inline constexpr K hidden = K::withoutDefault(kToolbarSettingGroup, "hidden", K::List);
} // namespace ToolbarSetting

// An empty sequence means the shortcut's built-in default applies.
namespace Shortcut {
using K = RodeConfigKey;
inline constexpr K script_startresume = K::withoutDefault(kShortcutGroup, "script_startresume", K::Text);
inline constexpr K scriptstartresume_enabled = K::boolean(kShortcutGroup, "scriptstartresume_enabled", true);
inline constexpr K script_stop = K::withoutDefault(kShortcutGroup, "script_stop", K::Text);
inline constexpr K scriptstop_enabled = K::boolean(kShortcutGroup, "scriptstop_enabled", true);
inline constexpr K script_pause = K::withoutDefault(kShortcutGroup, "script_pause", K::Text);
inline constexpr K scriptpause_enabled = K::boolean(kShortcutGroup, "scriptpause_enabled", true);
inline constexpr K toggle_screen_keymap = K::withoutDefault(kShortcutGroup, "toggle_screen_keymap", K::Text);
inline constexpr K toggle_screen_enabled = K::boolean(kShortcutGroup, "toggle_screen_enabled", true);
inline constexpr K bosskeykeysequence = K::withoutDefault(kShortcutGroup, "bosskeykeysequence", K::Text);
inline constexpr K bosskeyenabled = K::boolean(kShortcutGroup, "bosskeyenabled", true);
inline constexpr K screencapsequence = K::withoutDefault(kShortcutGroup, "screencapsequence", K::Text);
inline constexpr K screencap_enabled = K::boolean(kShortcutGroup, "screencap_enabled", true);
inline constexpr K switchprevsequence = K::withoutDefault(kShortcutGroup, "switchprevsequence", K::Text);
inline constexpr K switchprev_enabled = K::boolean(kShortcutGroup, "switchprev_enabled", true);
inline constexpr K switchnextsequence = K::withoutDefault(kShortcutGroup, "switchnextsequence", K::Text);
inline constexpr K switchnext_enabled = K::boolean(kShortcutGroup, "switchnext_enabled", true);
} // namespace Shortcut

namespace WindowArrangement {
using K = RodeConfigKey;
inline constexpr K type = K::integer(kWindowArrangementGroup, "type", 0);
inline constexpr K autoSeparate = K::integer(kWindowArrangementGroup, "autoSeparate", 0);
inline constexpr K autoSize = K::integer(kWindowArrangementGroup, "autoSize", 0);
inline constexpr K vmPeerLine = K::integer(kWindowArrangementGroup, "vmPeerLine", 4);
inline constexpr K separateX = K::integer(kWindowArrangementGroup, "separateX", 4);
inline constexpr K separateY = K::integer(kWindowArrangementGroup, "separateY", 4);
inline constexpr K width = K::integer(kWindowArrangementGroup, "width", 180);
inline constexpr K height = K::integer(kWindowArrangementGroup, "height", 320);
inline constexpr K autoStart = K::integer(kWindowArrangementGroup, "autoStart", 0);
inline constexpr K autoOffset = K::integer(kWindowArrangementGroup, "autoOffset", 0);
inline constexpr K startX = K::integer(kWindowArrangementGroup, "startX", 0);
inline constexpr K startY = K::integer(kWindowArrangementGroup, "startY", 0);
inline constexpr K offsetX = K::integer(kWindowArrangementGroup, "offsetX", 40);
inline constexpr K offsetY = K::integer(kWindowArrangementGroup, "offsetY", 40);
} // namespace WindowArrangement

// Keys that would otherwise be built into the programs.
namespace Security {
using K = RodeConfigKey;
// Of the start-argument cipher; absent or empty means the library's own default.
inline constexpr K startcmd_password = K::withoutDefault(kSecurityGroup, "startcmd_password", K::Text);
// The key of Config.db and of the phone window's databases.
inline constexpr K database_password = K::withoutDefault(kSecurityGroup, "database_password", K::Text);
// Of the console's web requests; absent or empty means the console's own default.
inline constexpr K sign_secret = K::withoutDefault(kSecurityGroup, "sign_secret", K::Text);
// Appended to a typed password before it is hashed; the service expects the same.
inline constexpr K password_salt = K::textual(kSecurityGroup, "password_salt", "30617284");
} // namespace Security

} // namespace ConfigKeys
