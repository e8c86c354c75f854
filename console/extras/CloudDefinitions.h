#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

// Keeps RaVadurDef.db in the installation folder (the phone windows' default
// key-mapping database) equal to the service's current file: asks for its
// address and digest, and replaces the file in one step when the local one
// is not that file. A phone window enciphers a plain file in place, so the
// digest a file was stored under is kept beside it ("RaVadurDef.db.md5") and
// counts as the file's. Silent: every failure leaves the old file.
class CloudDefinitions : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kClientVersion = "1.6.7";

    explicit CloudDefinitions(QObject *parent = nullptr);

    static QString databasePath();
    static QString digestPath();
    // Whether the local file is the service's file of that digest.
    static bool isCurrent(const QString &md5);

    void requestCloudDefinitions();
    void downloadCloudDefinitions(const QString &url, const QString &md5);
    // Writes body as the database when its digest is md5, and the digest
    // beside it; true when replaced.
    static bool storeDefinitions(const QByteArray &body, const QString &md5);

signals:
    // A query or download has been dealt with (for the tests and logs).
    void replyHandled();

public slots:
    void onCloudDefinitionsReply(QNetworkReply *reply);
    void onCloudDefinitionsDownloaded(QNetworkReply *reply, const QString &md5);
};
