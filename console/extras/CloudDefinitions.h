#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

// Keeps RaVadurDef.db in the installation folder (the phone windows' default
// key-mapping database) equal to the service's current file: asks for its
// address and digest, downloads the file into RaVadurDef.tmp when the local
// one is not that file, and puts it in place in one step once its digest is
// the service's. A rejected download stays as RaVadurDef.tmp until the next
// attempt. A plain database is enciphered before it is put in place (the
// phone windows would otherwise do it in place), and then the service's
// digest and that of the file as stored are kept beside it
// (RaVadurDef.db.md5), so a stored file that changed later is fetched again.
// Silent: every failure leaves the old file.
class CloudDefinitions : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kClientVersion = "1.6.7";

    explicit CloudDefinitions(QObject *parent = nullptr);

    static QString databasePath();
    static QString downloadPath();
    static QString digestPath();
    // Whether the local file is the service's file of that digest: its own
    // digest is md5, or the side digest pairs md5 with the file as stored now.
    static bool isCurrent(const QString &md5);

    void requestCloudDefinitions();
    void downloadCloudDefinitions(const QString &url, const QString &md5);
    // Writes body to the download file and, when its digest is md5, puts it
    // in place as the database; true when replaced.
    static bool storeDefinitions(const QByteArray &body, const QString &md5);

signals:
    // A query or download has been dealt with (for the tests and logs).
    void replyHandled();

public slots:
    void onCloudDefinitionsReply(QNetworkReply *reply);
    void onCloudDefinitionsDownloaded(QNetworkReply *reply, const QString &md5);
};
