#pragma once

#include "SetupResult.h"

#include <QObject>
#include <QString>
#include <QUrl>

// A setup package: a gzip-compressed tar of an installation folder, fetched
// from a web address or a local file. Its SHA-256 is checked before anything
// is unpacked, and it is unpacked only into a fresh working folder; a broken
// download or a digest that does not match leaves nothing to install.
// Blocking; run it off the GUI thread.
class PackageSource : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultIdleTimeoutMs = 30000;

    explicit PackageSource(QObject *parent = nullptr);

    // A download that receives nothing for this long is given up.
    void setIdleTimeout(int msecs) { m_idleTimeoutMs = msecs; }

    // sha256: 64 hex digits. On success programFolder is the unpacked folder
    // that holds the programs.
    SetupResult fetch(const QUrl &url, const QString &sha256, const QString &workFolder, QString *programFolder);

    // Lower-case hex; empty when the file cannot be read.
    static QString fileSha256(const QString &path);
    static bool isSha256Hex(const QString &text);

signals:
    void progress(qint64 received, qint64 total);

private:
    SetupResult download(const QUrl &url, const QString &file);
    SetupResult unpack(const QString &file, const QString &folder, QString *programFolder);

    int m_idleTimeoutMs = kDefaultIdleTimeoutMs;
};
