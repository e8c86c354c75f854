/*
 * Builds the shell lines for listing, installing, launching and stopping apps on a phone. File
 * names pass through quotedFileName() before they are put between double quotes, and
 * device-dependent properties come from one helper, so escaping and prefixes are decided in one
 * place.
 */
#include "phone_channels/PhoneCommandTexts.h"

namespace PhoneCommandTexts {

namespace {

QString quoted(const QString &text)
{
    // Adds the quotes and nothing else: a '"' left unescaped in the text would end the argument
    // early.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Device type 1 keeps its properties under "sys.", the others under "ro.".
QByteArray typedProp(int deviceType, const char *name)
{
    // Type 1 with "shake" gives setprop "sys.shake" "1"; type 2 gives setprop "ro.shake" "1".
    return QByteArray("setprop \"") + (deviceType == 1 ? "sys." : "ro.") + name + "\" \"1\"";
}

} // namespace

QByteArray listPackages()
{
    return QByteArrayLiteral("pm list packages -m");
}

QString quotedFileName(const QString &fileName)
{
    QString out;
    out.reserve(fileName.size());
    for (const QChar c : fileName) {
        // These four keep their meaning for the shell inside double quotes. The name a$b.apk
        // becomes a\$b.apk, while spaces and single quotes need no escape there.
        if (c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString installApkFirstAt(const QString &path)
{
    // Differs from installApkSecondAt() in the service's package alone; action and extra are the
    // same.
    return QStringLiteral("am startservice -n com.pelkor.download/.DownloadService -a "
                          "download.intent.action.PELKOR_INSTALL --es key_path ")
        + quoted(quotedFileName(path));
}

QString installApkSecondAt(const QString &path)
{
    return QStringLiteral("am startservice -n com.android.download/.DownloadService -a "
                          "download.intent.action.PELKOR_INSTALL --es key_path ")
        + quoted(quotedFileName(path));
}

QString installApkFirst(const QString &fileName)
{
    // The name goes on unescaped, because installApkFirstAt() escapes the whole path; doing it
    // here too would double the backslashes.
    return installApkFirstAt(QStringLiteral("/sdcard/Upload/") + fileName);
}

QString installApkSecond(const QString &fileName)
{
    return installApkSecondAt(QStringLiteral("/sdcard/Upload/") + fileName);
}

QByteArray homeIntent()
{
    return QByteArrayLiteral("am start -a android.intent.action.MAIN -c android.intent.category.HOME");
}

QString installXapk(const QString &fileName)
{
    return QStringLiteral("am start -n com.cyanogenmod.filemanager/.activities.XapkInstallActivity -d ")
        + quoted(QStringLiteral("file:////sdcard/Upload/") + quotedFileName(fileName))
        + QStringLiteral(" --ez auto true");
}

QString uninstallPackage(const QString &package)
{
    // The trailing & runs the command in the background, so the shell does not wait for it to end.
    return QStringLiteral("pm uninstall %1 &").arg(package);
}

QString forceStopPackage(const QString &package)
{
    return QStringLiteral("am force-stop %1 &").arg(package);
}

QString launchPackage(const QString &package)
{
    return QStringLiteral("am startservice -n com.android.tools/com.android.tools.ExtraService -a "
                          "com.android.tools_launch --es packageName %1")
        .arg(package);
}

QByteArray killAll(int deviceType)
{
    return typedProp(deviceType, "killall");
}

QByteArray shake(int deviceType)
{
    return typedProp(deviceType, "shake");
}

} // namespace PhoneCommandTexts
