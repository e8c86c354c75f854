/*
 * Composes what a simulated phone answers to host commands, guest shell commands and JSON
 * configuration requests, and the short notes that describe a command. The functions share no
 * state: each reads only its arguments and changes nothing. A command such as "set_su" is
 * therefore merely acknowledged here, and a later query shows a new value only if the
 * SimulatedPhone passed in has changed by then.
 */
#include "AgentReplies.h"

#include "SimulatedPhoneChannels.h"
#include "SimulatedPhones.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace {

// The same for every phone; only the plain package list names them, not the detailed one of user
// apps.
const char *const kSystemPackages[] = {"com.android.settings", "com.android.launcher3", "com.android.chrome",
                                       "com.android.tools"};

// Takes the last four characters, so an id ending in "0042" gives "SIM-0042"; a shorter id is used
// whole.
QByteArray modelOf(const QString &uuid)
{
    return "SIM-" + uuid.right(4).toUtf8();
}

// The phone's own properties carry its prefix; the others are Android's.
QList<QPair<QByteArray, QByteArray>> propertiesOf(const SimulatedPhone &phone)
{
    const QByteArray own = phone.propertyPrefix();
    return {
        {"ro.product.model", modelOf(phone.uuid)},
        {"ro.product.brand", "simulated"},
        {"ro.build.version.release", "10"},
        {"ro.serialno", phone.uuid.toUtf8()},
        {own + "orientation", QByteArray::number(phone.orientation)},
        {own + "application", phone.foregroundApp},
        {own + "microphone", phone.microphoneOpen ? "1" : "0"},
        {own + "showinput", "0"},
        {own + "killall", "0"},
        {own + "shake", "0"},
    };
}

// Without a name, lists all properties as "[name]: [value]" lines; with one, returns the bare
// value. An unknown name gives an empty line, not an error, as on Android.
QByteArray getprop(const QByteArray &name, const SimulatedPhone &phone)
{
    QByteArray out;
    for (const auto &property : propertiesOf(phone)) {
        if (name.isEmpty())
            out += "[" + property.first + "]: [" + property.second + "]\n";
        else if (name == property.first)
            return property.second + "\n";
    }
    return name.isEmpty() ? out : QByteArray("\n");
}

// The detailed form covers user apps alone. The plain form gives names only, the system packages
// first and then the user apps.
QByteArray packageList(bool userApps, const SimulatedPhone &phone)
{
    QByteArray out;
    if (userApps) {
        // "package:<name>###<label>###<version name>###<version code>"
        for (const SimulatedPhone::App &p : phone.userApps)
            out += "package:" + p.name + "###" + p.label + "###" + p.versionName + "###" + p.versionCode + "\n";
        return out;
    }
    for (const char *name : kSystemPackages)
        out += QByteArray("package:") + name + "\n";
    for (const SimulatedPhone::App &p : phone.userApps)
        out += "package:" + p.name + "\n";
    return out;
}

// Every number travels as a text.
QByteArray resolutionList(const SimulatedPhone &phone)
{
    QJsonArray list;
    for (const SimulatedPhone::Resolution &r : phone.resolutions) {
        list.append(QJsonObject{{"mode", QString::number(r.mode)},
                                {"width", QString::number(r.width)},
                                {"height", QString::number(r.height)},
                                {"description", r.description}});
    }
    return QJsonDocument(QJsonObject{{"resolution_info", list}}).toJson(QJsonDocument::Compact) + "\n";
}

// Values go out as text, switches as "1" or "0". An unknown key gives empty text, so the caller's
// reply still has its "result".
QJsonValue statusValue(const QString &key, const SimulatedPhone &phone)
{
    if (key == QLatin1String("resolution_mode"))
        return QString::number(phone.resolutionMode);
    if (key == QLatin1String("system_type"))
        return QString::number(phone.pluginMask);
    if (key == QLatin1String("enable_su"))
        return phone.rootOn ? QStringLiteral("1") : QStringLiteral("0");
    if (key == QLatin1String("audio_s2m"))
        return phone.audioS2m ? QStringLiteral("1") : QStringLiteral("0");
    if (key == QLatin1String("picture_quality"))
        return QString::number(phone.pictureQuality);
    if (key == QLatin1String("gps_latitude"))
        return phone.latitude;
    if (key == QLatin1String("gps_longitude"))
        return phone.longitude;
    return QString();
}

// The identity in use ("config_0") and the earlier ones.
QJsonObject identities(const SimulatedPhone &phone)
{
    QJsonObject all;
    for (int slot = 0; slot < phone.identities.size(); ++slot) {
        const SimulatedPhone::Identity &identity = phone.identities.at(slot);
        // QJsonObject orders its keys as text, so "config_10" comes before "config_2"; the slot
        // has to be read from the key, not from the position.
        all.insert(QStringLiteral("config_%1").arg(slot),
                   QJsonObject{{"display_name", identity.displayName},
                               {"imei", identity.imei},
                               {"android_id", identity.androidId}});
    }
    return all;
}

} // namespace

namespace AgentReplies {

// The first word alone picks the answer and arguments are ignored: " set_su 1\n" is trimmed, gives
// the word "set_su" and returns "ok\n". An unknown word is named in the reply, and an empty line
// ends there too, with an empty name.
QByteArray hostCommand(const QByteArray &line, const SimulatedPhone &phone)
{
    const QByteArray cmd = line.trimmed();
    const QByteArray word = cmd.split(' ').value(0);
    if (word == "reboot" || word == "factory_reset" || word == "change_profile" || word == "change_profile_ex"
        || word == "change_plugins" || word == "set_su" || word == "set_audio_s2m" || word == "set_resolution" || word == "set_scale"
        || word == "stop_script" || word == "run_script" || word == "rename_script" || word == "set_gps")
        return "ok\n";
    if (word == "get_device_type")
        return QByteArray::number(phone.deviceType) + "\n";
    if (word == "get_version_number")
        return QByteArray::number(phone.version) + "\n";
    if (word == "get_all_resolutions")
        return resolutionList(phone);
    // An empty line whatever was started before, since "run_script" is only acknowledged.
    if (word == "query_running_script")
        return "\n";
    if (word == "screencap")
        return "/sdcard/screencap_" + phone.uuid.toUtf8() + ".png\n";
    return "unknown host command: " + word + "\n";
}

// Runs the commands of a line from left to right and joins their output; silent ones add nothing.
// "setprop a 1; getprop ro.product.brand" thus returns just "simulated\n". The split at ";" takes
// no account of quotes.
QByteArray guestCommand(const QByteArray &line, const SimulatedPhone &phone)
{
    QByteArray out;
    // A line may hold several commands joined by ";".
    for (QByteArray cmd : line.split(';')) {
        cmd = cmd.trimmed();
        // A background mark doesn't change the answer. The second trim removes the space before
        // it, so "am start x &" is read as "am start x".
        if (cmd.endsWith('&'))
            cmd = cmd.left(cmd.size() - 1).trimmed();
        // value() gives an empty word where none exists, so a bare "getprop" asks for the whole
        // property list.
        const QList<QByteArray> words = cmd.split(' ');
        const QByteArray word = words.value(0);
        // These succeed without output, as in a real shell. The empty case also covers what
        // follows a closing ";".
        if (cmd.isEmpty() || word == "sendevent" || word == "setprop" || word == "settings")
            continue;
        // Order matters in this chain: the two "am" forms with output are tested before the plain
        // "am", which silently takes the others, such as "am force-stop". The "-m" that selects
        // the detailed package list may stand anywhere in its command.
        if (word == "getprop")
            out += getprop(words.value(1), phone);
        else if (cmd.startsWith("pm list packages"))
            out += packageList(words.contains("-m"), phone);
        else if (word == "pm" && words.value(1) == "uninstall")
            out += "Success\n";
        else if (word == "am" && words.value(1) == "start")
            out += "Starting: Intent { act=android.intent.action.MAIN }\n";
        else if (word == "am" && words.value(1) == "startservice")
            out += "Starting service: Intent { act=com.android.tools_launch }\n";
        else if (word == "am")
            continue;
        else
            out += "/system/bin/sh: " + word + ": not found\n";
    }
    return out;
}

// Answers {"status": name} with one value and {"key": "all_config"} with the identities; "status"
// wins if both are there. For a phone with root on, {"status":"enable_su"} returns {"result":"1"}.
QByteArray configRequest(const QByteArray &json, const SimulatedPhone &phone)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Text that is not JSON gives no bytes at all, unlike a valid request with an unknown name,
    // which gets an empty "result".
    if (error.error != QJsonParseError::NoError)
        return QByteArray();
    const QJsonObject request = document.object();
    QJsonValue result = QString();
    if (request.contains(QLatin1String("status")))
        result = statusValue(request.value(QLatin1String("status")).toString(), phone);
    else if (request.value(QLatin1String("key")).toString() == QLatin1String("all_config"))
        result = identities(phone);
    return QJsonDocument(QJsonObject{{"result", result}}).toJson(QJsonDocument::Compact);
}

// Describes a command in a few words; an empty return means there is nothing to note. The host
// flag picks the command set, as the two share no words here.
QByteArray screenNote(bool host, const QByteArray &line)
{
    // simplified() collapses runs of spaces, so a doubled space can't push the value out of place.
    // The guest tests below use the line as it came.
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray word = words.value(0);
    const QByteArray value = words.value(1);
    if (host) {
        // Only "0" counts as off; a missing value reads as on.
        if (word == "set_su")
            return "root " + QByteArray(value == "0" ? "off" : "on");
        if (word == "set_audio_s2m")
            return "audio S2M " + QByteArray(value == "0" ? "off" : "on");
        if (word == "change_plugins")
            return "plugins " + value;
        if (word == "set_resolution")
            return "resolution mode " + value;
        if (word == "set_scale")
            return "picture quality " + value;
        if (word == "change_profile" || word == "change_profile_ex")
            return "new device profile";
        return QByteArray();
    }
    // Volume up and down are keys 115 and 114 of the phone's first input device.
    if (line.startsWith("sendevent /dev/input/event0 1 115 1"))
        return "volume up";
    // The last 1 is the key going down. A release ends in 0 and matches neither test, so a press
    // and its release make one note.
    if (line.startsWith("sendevent /dev/input/event0 1 114 1"))
        return "volume down";
    // Searched for anywhere in the line, because the property name has the phone's own prefix
    // before "killall".
    if (line.contains("killall"))
        return "memory cleaned";
    return QByteArray();
}

} // namespace AgentReplies
