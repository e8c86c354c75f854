#pragma once

#include "commands/CommandHandlerPeers.h"

// The verbs' peers in the running console. The model, the account and the
// marks belong to the GUI thread: reads wait there a bounded time (a console
// that is shutting down answers as an empty model), effects are posted.
class ConsoleCommandPeers : public CommandHandlerPeers
{
public:
    bool isLoggedIn() override;
    QVector<CommandPhone> findPhones(const QStringList &uuids) override;
    QString deviceInfos() override;
    void sendHost(const CommandPhone &phone, const QByteArray &command, Reply reply) override;
    void sendGuest(const CommandPhone &phone, const QByteArray &command, Reply reply) override;
    void sendHostForPreview(const CommandPhone &phone, const QByteArray &command, Reply reply) override;
    void downloadFile(const CommandPhone &phone, const QString &path, int kind, DownloadReply reply) override;
    void getConfig(const CommandPhone &phone, const QString &group, const QString &key,
                   ConfigReply reply) override;
    void webRequest(const QString &action, const QString &uuid, const QStringList &keys,
                    const QStringList &values, Reply done) override;
    void markWaiting(const QString &uuid, int state) override;
    void quitWindow(const QString &uuid) override;
    void refreshItem(const QString &uuid) override;
    void refreshRemoteList() override;
    bool setDeviceType(const QString &uuid, int deviceType) override;
    int enableAdbPort(const QString &uuid) override;
    ChildSession childSession() override;
    QList<ChildAccountInfo> childAccounts() override;
    void refreshChildAccounts() override;
};
