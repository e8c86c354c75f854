#pragma once

#include "commands/AdbConnect.h"
#include "commands/ChildAccountVerbs.h"
#include "commands/CommandHandlerPeers.h"
#include "commands/CommandPhone.h"
#include "shell/CommandLineHandlers.h"

#include <QList>

#include <functional>

class CommandHandlerPeers;

// The command-line verbs that act on phones. Each runs on the thread of the
// client's connection, checks the login, resolves its phones, hands one
// command per phone to the command roads and returns the reply. ExecCmd and
// ListApps wait for the phones' output; the verbs that send one command per
// phone wait for its answers, so that the reply names every phone the
// command did not reach; Clone and Destory wait for the service's answer,
// so that a refusal is one. Callbacks carry copies of what they need,
// never the request.
class PhoneCommandHandlers : public CommandLineHandlers
{
public:
    // peers must outlive every callback the handlers hand out.
    explicit PhoneCommandHandlers(CommandHandlerPeers *peers);

    static constexpr int kReplyWaitMs = 5000;
    void setReplyWaitMs(int msecs) { m_replyWaitMs = msecs; }
    // How long Clone and Destory wait for the service's answer.
    static constexpr int kServiceWaitMs = 30000;
    void setServiceWaitMs(int msecs) { m_serviceWaitMs = msecs; }
    // How long ConnectADB starts adb runs (AdbConnect::kAllRunsMs).
    void setAdbRunsMs(int msecs) { m_adbRunsMs = msecs; }

    // A ";"-joined phone list looked up in the model: the phones it holds, in
    // list order, each once however often it is named, and the ids it does
    // not (counted as often as they are named). Empty parts name nothing.
    struct PhoneList
    {
        QList<CommandPhone> found;
        QStringList unknown; // each once
        int unknownCount = 0;
        int listed = 0;
    };
    PhoneList resolvePhoneList(const QString &phones);

    QString handleExecCmd(const QString &uuid, const QString &command) override;
    QString handleGetList() override;
    QString handleReboot(const QString &phones) override;
    QString handleReset(const QString &phones) override;
    QString handleClone(const QString &source, const QString &targets) override;
    QString handleNewPhone(const QString &phones, const QString &brand, const QString &model) override;
    QString handleDestory(const QString &phones) override;
    QString handleInstallApk(const QString &phones, const QString &path) override;
    QString handleUninstallApk(const QString &phones, const QString &package) override;
    QString handleLaunchApp(const QString &phones, const QString &package) override;
    QString handleStopApp(const QString &phones, const QString &package) override;
    QString handleHome(const QString &phones) override;
    QString handleCleanup(const QString &phones) override;
    QString handleListApps(const QString &phones) override;
    QString handleSwitchGMS(const QString &phones, int on) override;
    QString handleScreenshot(const QString &phones) override;
    QString handleConnectADB(const QString &phones) override;

    QString handleListChild() override;
    QString handleListChildDevices(const QString &child) override;
    QString handleCreateChild(const QString &child, const QString &password) override;
    QString handleDeleteChild(const QString &child) override;
    QString handleAssignDevice(const QString &child, const QString &phones) override;
    QString handlePasswdChild(const QString &child, const QString &password) override;

    ChildAccountVerbs &childVerbs() { return m_childVerbs; }

private:
    // The login check and the phone list every phone verb starts with; verb
    // runs with at least one phone, and ids the model does not hold are named
    // in the reply ahead of the verb's own.
    QString withPhones(const QString &phones,
                       const std::function<QString(const QList<CommandPhone> &)> &verb);
    QString restart(const QString &phones, const QByteArray &command, int stateAtReply,
                    const QString &success);
    QString packageVerb(const QString &phones, const QString &package, QString (*command)(const QString &),
                        const QString &success);
    using Send = std::function<void(const CommandPhone &, CommandHandlerPeers::Reply)>;
    // Hands each phone its command through send and waits, at most the reply
    // wait, for every answer: the refusal naming the phones whose command
    // failed or is still unanswered, empty when every phone answered.
    QString deliverToEach(const QList<CommandPhone> &list, const Send &send);
    // The phone's reply as text, or empty with timedOut set when none came in time.
    QByteArray waitForGuest(const CommandPhone &phone, const QByteArray &command, bool *timedOut);
    // Sends a phone-management request of the web API, has the phone list
    // fetched again whatever the answer, and waits for the answer: empty when
    // the service did it, else the line that says why not.
    QString askService(const QString &action, const QStringList &uuids, const QStringList &keys,
                       const QStringList &values);

    CommandHandlerPeers *m_peers;
    int m_replyWaitMs = kReplyWaitMs;
    int m_serviceWaitMs = kServiceWaitMs;
    int m_adbRunsMs = AdbConnect::kAllRunsMs;
    ChildAccountVerbs m_childVerbs;
};
