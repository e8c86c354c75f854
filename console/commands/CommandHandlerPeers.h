#pragma once

#include "child_accounts/ChildAccountInfo.h"
#include "commands/CommandPhone.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// What the command-line verbs ask of the rest of the console: the account,
// the phone model, the command roads, the settings request, the phone web
// requests and the marks the grid shows. Every call may come from any thread;
// callbacks run once, on any thread.
class CommandHandlerPeers
{
public:
    using Reply = std::function<void(QByteArray)>;
    using ConfigReply = std::function<void(QJsonValue)>;
    // Each piece of a download, then the piece "finish" when it completed.
    using DownloadReply = std::function<void(QByteArray)>;

    // The logged-in account as the child-account verbs need it.
    struct ChildSession
    {
        bool isChild = false;
        QString username;
        QString usertoken;
    };

    virtual ~CommandHandlerPeers();

    virtual bool isLoggedIn() = 0;
    // One entry per uuid, in order; a phone the model does not hold (exact
    // match) is an entry that is not found.
    virtual QVector<CommandPhone> findPhones(const QStringList &uuids) = 0;
    // "uuid nametag\n" for every phone in model order.
    virtual QString deviceInfos() = 0;

    virtual void sendHost(const CommandPhone &phone, const QByteArray &command, Reply reply) = 0;
    virtual void sendGuest(const CommandPhone &phone, const QByteArray &command, Reply reply) = 0;
    // A host command on the preview road (screen captures).
    virtual void sendHostForPreview(const CommandPhone &phone, const QByteArray &command, Reply reply) = 0;
    virtual void downloadFile(const CommandPhone &phone, const QString &path, int kind, DownloadReply reply) = 0;
    virtual void getConfig(const CommandPhone &phone, const QString &group, const QString &key,
                           ConfigReply reply)
        = 0;
    // A phone-management request of the web API; done runs once with the
    // service's reply body, empty when the request failed or was not queued.
    virtual void webRequest(const QString &action, const QString &uuid, const QStringList &keys,
                            const QStringList &values, Reply done)
        = 0;

    // The phone's wait state and the grid's notice of it, when the model still
    // holds the phone.
    virtual void markWaiting(const QString &uuid, int state) = 0;
    // Closes the phone's window, when one runs.
    virtual void quitWindow(const QString &uuid) = 0;
    // The phone's tile fetches a new preview.
    virtual void refreshItem(const QString &uuid) = 0;
    // The phone list is fetched again.
    virtual void refreshRemoteList() = 0;
    // False when the model no longer holds the phone.
    virtual bool setDeviceType(const QString &uuid, int deviceType) = 0;

    // The phone's local ADB relay port, opened when it has none; 0 when none
    // could be. Blocks until the relay answers.
    virtual int enableAdbPort(const QString &uuid) = 0;

    virtual ChildSession childSession() = 0;
    // A copy of the child-account list received last.
    virtual QList<ChildAccountInfo> childAccounts() = 0;
    // The child-account list is fetched again.
    virtual void refreshChildAccounts() = 0;
};
