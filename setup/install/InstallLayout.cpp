/*
 * Fixed names and places of an installation, answered by plain functions that keep no changing
 * state. payload() is the one table of installed files: isPayloadName(), programs() and
 * executables() each filter it, so a row added there reaches copying, checking and removing
 * together. Setting files and data folders have lists of their own, and isInstalledFileName()
 * joins the settings list with the payload.
 */
#include "install/InstallLayout.h"

#include "config/DevodGlobals.h"

#include <QDir>
#include <QStandardPaths>

namespace InstallLayout {

QString productName()
{
    return QString::fromLatin1(projectName);
}

QString defaultFolder(bool administrator)
{
    if (administrator)
        return QStringLiteral("/opt/") + productName();
    return QDir::homePath() + QStringLiteral("/.local/opt/") + productName();
}

const QList<PayloadFile> &payload()
{
    // The columns are name, required, executable and resource. Quobb alone is not required:
    // Installer goes on when the source lacks it, while a required file found neither in the
    // source nor in the resources stops the run.
    static const QList<PayloadFile> files = {
        {"Marlot", true, true, nullptr},
        {"Ziroza", true, true, nullptr},
        {"Crandel", true, true, nullptr},
        {"libCrandel.so", true, false, nullptr},
        {"Quobb", false, true, nullptr},
        {"Sorvick", true, true, nullptr},
        {"libDevodBase.so", true, false, nullptr},
        {"libDevod.so", true, false, nullptr},
        {"librtc.so", true, false, nullptr},
        {"libBrennal.so", true, false, nullptr},
        {"lang/Cloud.qm", true, false, ":/lang/devod_en.qm"},
        {"RaVadur.png", true, false, ":/win_logo.png"},
    };
    return files;
}

bool isPayloadName(const QString &name)
{
    for (const PayloadFile &file : payload()) {
        // The whole relative path is compared: "lang/Cloud.qm" matches, "Cloud.qm" alone does not.
        if (name == QLatin1String(file.name))
            return true;
    }
    return false;
}

QStringList programs()
{
    QStringList names;
    for (const PayloadFile &file : payload()) {
        if (file.required && file.executable)
            names << QLatin1String(file.name);
    }
    return names;
}

QStringList executables()
{
    QStringList names;
    for (const PayloadFile &file : payload()) {
        if (file.executable)
            names << QLatin1String(file.name);
    }
    return names;
}

QStringList setupProgramFiles()
{
    // The setup program must stay first: InstallationCheck::verify() takes first() as the one
    // program that may not be gone.
    return {QStringLiteral("Crandel"), QStringLiteral("libCrandel.so"), QStringLiteral("libDevod.so"),
            QStringLiteral("libDevodBase.so")};
}

QString manifestName()
{
    return QStringLiteral("uninstall.ini");
}

QStringList dataFolders()
{
    return {QStringLiteral("config"), QStringLiteral("scripts"), userScreenshotFolder()};
}

QStringList settingFiles()
{
    return {QStringLiteral("channel.ini"),   QStringLiteral("config.ini"), QStringLiteral("user.bin"),
            QStringLiteral("Config.db"),     QStringLiteral("Config.db-journal"), QStringLiteral("Cloud.db"),
            QStringLiteral("RaVadurDef.db")};
}

bool isInstalledFileName(const QString &name)
{
    return settingFiles().contains(name) || isPayloadName(name);
}

QString userScreenshotFolder()
{
    return QStringLiteral("Screenshot");
}

QString userDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty base gives an empty result; joined all the same, it would name a folder directly
    // below "/".
    return base.isEmpty() ? QString() : base + QLatin1Char('/') + QString::fromLatin1(logDir);
}

QString consoleServerName()
{
    return QStringLiteral("RodeConsole_") + productName();
}

QString iconName()
{
    return productName() + QStringLiteral(".png");
}

} // namespace InstallLayout
