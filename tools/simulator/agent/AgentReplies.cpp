#include "AgentReplies.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace {

const char *const kPackages[] = {
    "com.android.settings", "com.android.launcher3", "com.android.chrome", "com.android.tools",
    "com.example.game",     "com.example.shop",
};

QByteArray modelOf(const QString &uuid)
{
    return "SIM-" + uuid.right(4).toUtf8();
}

QByteArray getprop(const QByteArray &name, const QString &uuid)
{
    const QList<QPair<QByteArray, QByteArray>> props = {
        {"ro.product.model", modelOf(uuid)},
        {"ro.product.brand", "simulated"},
        {"ro.build.version.release", "10"},
        {"ro.serialno", uuid.toUtf8()},
        {"sys.killall", "0"},
        {"sys.shake", "0"},
    };
    QByteArray out;
    for (const auto &p : props) {
        if (name.isEmpty())
            out += "[" + p.first + "]: [" + p.second + "]\n";
        else if (name == p.first)
            return p.second + "\n";
    }
    return name.isEmpty() ? out : QByteArray("\n");
}

} // namespace

namespace AgentReplies {

QByteArray hostCommand(const QByteArray &line, const QString &uuid)
{
    const QByteArray cmd = line.trimmed();
    const QByteArray word = cmd.split(' ').value(0);
    if (word == "reboot" || word == "factory_reset" || word == "change_profile" || word == "change_profile_ex"
        || word == "change_plugins" || word == "stop_script" || word == "run_script" || word == "rename_script")
        return "ok\n";
    if (word == "get_device_type")
        return "rk3588\n";
    if (word == "get_version_number")
        return "2.4.7\n";
    if (word == "get_all_resolutions")
        return "720x1280x320\n1080x1920x480\n";
    if (word == "query_running_script")
        return "\n";
    if (word == "screencap")
        return "/sdcard/screencap_" + uuid.toUtf8() + ".png\n";
    return "unknown host command: " + word + "\n";
}

QByteArray guestCommand(const QByteArray &line, const QString &uuid)
{
    QByteArray out;
    // A line may hold several commands joined by ";".
    for (QByteArray cmd : line.split(';')) {
        cmd = cmd.trimmed();
        if (cmd.endsWith('&'))
            cmd = cmd.left(cmd.size() - 1).trimmed();
        const QList<QByteArray> words = cmd.split(' ');
        const QByteArray word = words.value(0);
        if (cmd.isEmpty() || word == "sendevent" || word == "setprop" || word == "settings")
            continue;
        if (word == "getprop")
            out += getprop(words.value(1), uuid);
        else if (cmd.startsWith("pm list packages")) {
            for (const char *p : kPackages)
                out += QByteArray("package:") + p + "\n";
        } else if (word == "pm" && words.value(1) == "uninstall")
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

QByteArray configRequest(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return QByteArray();
    const QJsonObject request = document.object();
    QJsonObject answer;
    answer.insert(QStringLiteral("result"), QString());
    for (auto it = request.begin(); it != request.end(); ++it) {
        if (it.key() != QLatin1String("op"))
            answer.insert(QStringLiteral("result"), QStringLiteral("%1.%2").arg(it.key(), it.value().toString()));
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

} // namespace AgentReplies
