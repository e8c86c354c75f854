#pragma once

#include <QByteArray>
#include <QString>

// The shell lines the console sends to phones, built in one place so that the
// page, the batch dialogs and the command-line verbs send the same bytes.
namespace PhoneCommandTexts {

// The phone's apps that the user installed, one "package:" line each.
QByteArray listPackages();

// A cloud file as the phone's shell sees it, to go between double quotes:
// '"', '$', '`' and '\' are escaped; ordinary names stay as they are.
QString quotedFileName(const QString &fileName);

// The two download services tried in turn for an apk, and the file
// manager's activity for an xapk; fileName is a cloud file's name.
QString installApkFirst(const QString &fileName);
QString installApkSecond(const QString &fileName);
QString installXapk(const QString &fileName);
// The same two installs of a file named by its path on the phone.
QString installApkFirstAt(const QString &path);
QString installApkSecondAt(const QString &path);

QByteArray homeIntent();

QString uninstallPackage(const QString &package);
QString forceStopPackage(const QString &package);
QString launchPackage(const QString &package);

// The property that ends every app, as the phone's device type names it.
QByteArray killAll(int deviceType);
QByteArray shake(int deviceType);

} // namespace PhoneCommandTexts
