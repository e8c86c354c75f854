/*
 * Answers the commands on sub accounts with plain text. Each handler first asks refusal, then,
 * except for listing and creating, turns the given name into a username with findChild. Listings
 * are built from the accounts the peers hold, while changes go through change, which posts a
 * signed request, waits for the reply on the calling thread and has the held accounts refreshed
 * after a success.
 */
#include "commands/ChildAccountVerbs.h"

#include "commands/CommandHandlerPeers.h"
#include "commands/CommandReplies.h"
#include "login/AccountConventions.h"
#include "util/SharedHelpers.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"
#include "web_api/WebApiRequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>

namespace {
QString childLoginRefusal()
{
    return QStringLiteral("ERROR: sub account do not support this function.");
}

QString noSuchChild()
{
    return QStringLiteral("ERROR: sub account not exist.");
}
} // namespace

ChildAccountVerbs::ChildAccountVerbs(CommandHandlerPeers *peers)
    : m_peers(peers)
{
}

// Accepts either name of the account but gives back the username, the form the later steps compare
// and send. The first match wins; an empty result means there is none.
QString ChildAccountVerbs::findChild(const QList<ChildAccountInfo> &accounts, const QString &name)
{
    for (const ChildAccountInfo &account : accounts) {
        if (account.ramname == name || account.username == name)
            return account.username;
    }
    return QString();
}

// Two passes: the first finds the widest entry of each column, the second pads to it. The widths
// start at those of the headings, so short names do not shift them.
QString ChildAccountVerbs::childTable(const QList<ChildAccountInfo> &accounts)
{
    int usernameWidth = 8; // "username"
    int ramnameWidth = 7; // "ramname"
    for (const ChildAccountInfo &account : accounts) {
        usernameWidth = std::max(usernameWidth, account.username.size());
        ramnameWidth = std::max(ramnameWidth, account.ramname.size());
    }
    auto line = [&](const QString &username, const QString &ramname, const QString &alias) {
        // Four blanks stand between the columns: with a longest username of 10 characters, ramname
        // starts after 14.
        return username.leftJustified(usernameWidth + 4) + ramname.leftJustified(ramnameWidth + 4) + alias
            + QLatin1Char('\n');
    };
    QString table = line(QStringLiteral("username"), QStringLiteral("ramname"), QStringLiteral("alias"));
    for (const ChildAccountInfo &account : accounts)
        table += line(account.username, account.ramname, account.alias);
    return table;
}

// Decodes the password and hashes it, so that the request carries the hash and not the password.
QString ChildAccountVerbs::hashedPassword(const QString &base64)
{
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    // The password ends at its first zero byte: the bytes of "abc", a zero and "xyz" are hashed as
    // "abc".
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return hashAccountPassword(QString::fromUtf8(bytes));
}

// An empty text means the command may go on; handlers return any other text as their answer.
QString ChildAccountVerbs::refusal()
{
    // Without an account the request would go out with an empty name and
    // token, and the list would be the last account's.
    if (!m_peers->isLoggedIn())
        return CommandReplies::notLoggedIn();
    // A sub account cannot manage sub accounts.
    if (m_peers->childSession().isChild)
        return childLoginRefusal();
    return QString();
}

QString ChildAccountVerbs::handleListChild()
{
    const QString refused = refusal();
    if (!refused.isEmpty())
        return refused;
    return childTable(m_peers->childAccounts());
}

// One line for each phone of the child, with a tab between uuid and name. A child without phones
// gives the heading alone.
QString ChildAccountVerbs::handleListChildDevices(const QString &child)
{
    const QString refused = refusal();
    if (!refused.isEmpty())
        return refused;
    const QList<ChildAccountInfo> accounts = m_peers->childAccounts();
    const QString username = findChild(accounts, child);
    if (username.isEmpty())
        return noSuchChild();
    QString text = QStringLiteral("uuid\t\tname\n");
    for (const ChildAccountInfo &account : accounts) {
        if (account.username != username)
            continue;
        // Names are matched to uuids by position, so the answer must keep the order of
        // account.list. value(i) gives an empty phone past the end where at(i) would fail.
        const QVector<CommandPhone> phones = m_peers->findPhones(account.list);
        for (int i = 0; i < account.list.size(); ++i) {
            // A phone the model no longer holds keeps its line, without a name.
            text += QStringLiteral("%1\t%2\n").arg(account.list.at(i), phones.value(i).nametag);
        }
    }
    return text;
}

QString ChildAccountVerbs::handleCreateChild(const QString &child, const QString &password)
{
    const QString refused = refusal();
    if (!refused.isEmpty())
        return refused;
    // The name is sent as typed, since there is no account yet to look it up in.
    return change(QStringLiteral("registerRam"),
                  { QStringLiteral("ramname=") + child, QStringLiteral("rampassword=") + hashedPassword(password) },
                  QStringLiteral("SUCCESS: sub account create success."));
}

QString ChildAccountVerbs::handleDeleteChild(const QString &child)
{
    const QString refused = refusal();
    if (!refused.isEmpty())
        return refused;
    const QString username = findChild(m_peers->childAccounts(), child);
    if (username.isEmpty())
        return noSuchChild();
    // The field is called ramname but carries the username that findChild gave.
    return change(QStringLiteral("removeRam"), { QStringLiteral("ramname=") + username },
                  QStringLiteral("SUCCESS: sub account delete success."));
}

QString ChildAccountVerbs::handleAssignDevice(const QString &child, const QString &phones)
{
    const QString refused = refusal();
    if (!refused.isEmpty())
        return refused;
    const QString username = findChild(m_peers->childAccounts(), child);
    if (username.isEmpty())
        return noSuchChild();
    // Each phone once, as every other verb serves it; a list of no phone
    // would take every phone from the child.
    QStringList ids = phones.split(QLatin1Char(';'), Qt::SkipEmptyParts, Qt::CaseSensitive);
    // The command separates phones with ';', the service gets them with '-': "a;b;a;" becomes
    // "a-b".
    ids.removeDuplicates();
    if (ids.isEmpty())
        return CommandReplies::uuidNeeded();
    const QString uuids = ids.join(QLatin1Char('-'));
    return change(QStringLiteral("authorize"),
                  { QStringLiteral("ramname=") + username, QStringLiteral("guestuuid=") + uuids },
                  QStringLiteral("SUCCESS: devices assigned success."));
}

QString ChildAccountVerbs::handlePasswdChild(const QString &child, const QString &password)
{
    const QString refused = refusal();
    if (!refused.isEmpty())
        return refused;
    const QString username = findChild(m_peers->childAccounts(), child);
    if (username.isEmpty())
        return noSuchChild();
    return change(QStringLiteral("changeRamPass"),
                  { QStringLiteral("ramname=") + username, QStringLiteral("rampassword=") + hashedPassword(password) },
                  QStringLiteral("SUCCESS: sub account password modified success."));
}

// Blocks until the service has answered or the time is up, and returns the text for the client.
// fields follow the common parameters, and success is used only when the service's code is 0.
QString ChildAccountVerbs::change(const QString &action, const QStringList &fields, const QString &success)
{
    const CommandHandlerPeers::ChildSession session = m_peers->childSession();
    // As in every signed request, the key accesstoken carries the user token.
    QStringList params { QStringLiteral("action=") + action, QStringLiteral("channel=") + getChannel(),
                         QStringLiteral("username=") + session.username,
                         QStringLiteral("accesstoken=") + session.usertoken, QStringLiteral("system=windows") };
    params += fields;

    // This thread's own manager and loop: the handler runs on the client's
    // connection thread, whose answer waits for the service's.
    QNetworkAccessManager network;
    // Needs an event loop on this thread, which the local one below provides.
    QNetworkRequest request = webApiRequest(QStringLiteral("/accessctrl.php"));
    request.setTransferTimeout(m_requestTimeoutMs);
    QNetworkReply *reply = network.post(request, signRequestParams(params));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer time-out counts idle time only: a service that trickles
    // its answer is cut off all the same.
    QTimer deadline;
    deadline.setSingleShot(true);
    // abort also makes the reply finish, so the loop quits and the error check below leaves the
    // failure text in place.
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(m_requestTimeoutMs);
    // A reply that has already finished would not emit again, and the loop would have nothing to
    // end it.
    if (!reply->isFinished())
        loop.exec();

    // The text for a network error and for an answer without a code; only a code replaces it.
    QString text = CommandReplies::requestFailed();
    bool changed = false;
    if (reply->error() == QNetworkReply::NoError) {
        const WebApiReply answer = WebApiReply::parse(reply->readAll());
        if (answer.hasRc()) {
            changed = answer.rc() == 0;
            text = changed ? success : CommandReplies::serviceRefused(answer.rc());
        }
    }
    // Deleted here, while its manager still lives; nothing of it is read afterwards.
    delete reply;
    // Only after a real change, so that the next command sees the new accounts; a refused request
    // leaves them as they are.
    if (changed)
        m_peers->refreshChildAccounts();
    return text;
}
