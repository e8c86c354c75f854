#pragma once

#include "child_accounts/ChildAccountInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

class CommandHandlerPeers;

// The command-line verbs on the account's child accounts. The lists come from
// the child-account list the console received last; the four changes are
// signed "/accessctrl.php" requests whose reply the verb waits for (on the
// thread of the client's connection) before it answers. A change that
// succeeded has the list fetched again.
class ChildAccountVerbs
{
public:
    // peers must outlive the verbs.
    explicit ChildAccountVerbs(CommandHandlerPeers *peers);

    static constexpr int kRequestTimeoutMs = 30000;
    void setRequestTimeoutMs(int msecs) { m_requestTimeoutMs = msecs; }

    QString handleListChild();
    QString handleListChildDevices(const QString &child);
    QString handleCreateChild(const QString &child, const QString &password);
    QString handleDeleteChild(const QString &child);
    QString handleAssignDevice(const QString &child, const QString &phones);
    QString handlePasswdChild(const QString &child, const QString &password);

    // The child account named by its ramname or its username, as its username;
    // empty when none is.
    static QString findChild(const QList<ChildAccountInfo> &accounts, const QString &name);
    // ListChild's table: columns padded to the longest entry (at least the
    // heading) and four blanks.
    static QString childTable(const QList<ChildAccountInfo> &accounts);
    // The password the client sent (base64 of its UTF-8, decoded leniently, up
    // to a zero byte), hashed as every password that leaves the console.
    static QString hashedPassword(const QString &base64);

private:
    // Why no account change may be asked now (nobody signed in, or a child
    // account signed in); empty when it may.
    QString refusal();
    // Sends the change; the reply text.
    QString change(const QString &action, const QStringList &fields, const QString &success);

    CommandHandlerPeers *m_peers;
    int m_requestTimeoutMs = kRequestTimeoutMs;
};
