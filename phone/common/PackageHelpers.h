#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

// Android package files and folders, read through the outside tools aapt and
// 7za (found beside the program or on PATH). Every tool runs with an argument
// list, never through a shell: paths and entry names read from a package
// reach the tool as plain words. Failures show only in the results.

// Package name, SDK version, label and version code from aapt's badging; true
// when all four were found. The outputs are left alone for a missing file.
bool readApkInfo(const QString &apkPath, QString &packageName, QString &sdkVersion, QString &label,
                 QString &versionCode);
// The text after the marker up to the next "'"; empty when there is none.
QString textAfterMarker(const QString &text, const QString &marker);
bool isAaptFileError(const QString &path);
// Extracts the package's largest launcher icon into the output folder;
// iconEntry receives the entry read from the badging.
bool extractApkIcon(const QString &apkPath, const QString &outputFolder, QString &iconEntry);
// The first non-empty quoted value of the lines that begin with the prefix.
QString quotedValueOfLine(const QStringList &lines, const QString &prefix);
// Extracts one top-level entry; the extracted file's absolute path, or empty.
QString extractArchiveEntry(const QString &archivePath, const QString &outputFolder, const QString &entry);
// An archive holding icon.png, manifest.json and an APK at its top.
bool isValidXapk(const QString &archivePath);
// Values of the bundle's manifest.json; the outputs change only on success.
bool getXApkNameInfos(const QString &xapkPath, QString &packageName, QString &minSdk, QString &name,
                      QString &versionCode);
// Stores the folder's content in the archive without compression, then
// removes the folder, but only when 7-Zip reported success.
bool compressFolder(const QString &sevenZip, const QString &folder, const QString &archivePath);
// Removes the folder tree, hidden entries included. Links are removed as
// links, never followed.
bool deleteFolderTree(const QByteArray &folder);
bool folderIsListable(const QByteArray &folder);
// Links are copied as links, so a link to a parent cannot make the copy endless.
bool copyDirectory(const QDir &source, const QDir &target, bool overwrite);
