/*
 * Holds the simulated account, its modules and its phones in memory, filled from a JSON file or by
 * generating phones. Phones are JSON objects inside the groups' lists, and the edits work on those
 * objects directly. findPhone reaches them through an index of group and position, which is
 * rebuilt on demand, so methods that move or remove phones mark it invalid. Pointers from the find
 * methods aim into these lists and hold only until the lists change.
 */
#include "SimulatorData.h"

#include "channels/ChannelProtocol.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSet>

namespace {
// Gives an empty string for a missing key and also for a value that is not a string, so a number
// in the data file has to be quoted to be read.
QString str(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}
} // namespace

bool SimulatorData::load(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error)
            *error = QStringLiteral("data file is not a JSON object: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = document.object();
    const QJsonObject account = root.value(QLatin1String("account")).toObject();
    m_account.username = str(account, "username");
    m_account.password = str(account, "password");
    m_account.usertoken = str(account, "usertoken");
    m_account.accesstoken = str(account, "accesstoken");
    m_account.info = account.value(QLatin1String("info")).toObject();
    m_account.children = account.value(QLatin1String("children")).toArray();
    // These two are required; a missing password, access token or info is accepted as empty.
    if (m_account.username.isEmpty() || m_account.usertoken.isEmpty()) {
        if (error)
            *error = QStringLiteral("the account needs a username and a usertoken");
        return false;
    }
    m_modules = root.value(QLatin1String("modules")).toArray();
    m_agents = root.value(QLatin1String("agents")).toObject();
    // Groups are gathered in a local list and replace m_groups only after the id check, so a file
    // refused for its ids leaves the former groups in place.
    QList<Group> groups;
    QStringList uuids;
    for (const QJsonValue &value : root.value(QLatin1String("groups")).toArray()) {
        const QJsonObject object = value.toObject();
        Group group;
        group.groupid = str(object, "groupid");
        group.groupname = str(object, "groupname");
        // Only the string "1" marks the default group; a JSON true or number 1 reads as not
        // default.
        group.isdefault = str(object, "isdefault") == QLatin1String("1");
        for (const QJsonValue &phone : object.value(QLatin1String("list")).toArray()) {
            group.phones.append(phone.toObject());
            uuids.append(str(group.phones.last(), "guestuuid"));
        }
        groups.append(group);
    }
    const QStringList colliding = collidingIds(uuids);
    if (!colliding.isEmpty()) {
        if (error)
            *error = QStringLiteral("phone ids \"%1\" and \"%2\" agree in their first %3 bytes")
                         .arg(colliding.at(0), colliding.at(1))
                         .arg(ChannelProtocol::PhoneIdSize);
        return false;
    }
    m_groups = groups;
    m_phoneIndexValid = false;
    // New groups must get an unused id, so the counter goes past the highest one loaded: with
    // groups 100 and 205 the next is 206. An id that is not a number counts as 0.
    for (const Group &group : qAsConst(m_groups))
        m_nextGroupId = qMax(m_nextGroupId, group.groupid.toInt() + 1);
    return true;
}

// Returns the first two different ids that share the leading bytes, or an empty list if there are
// none. The same id given twice is not reported, since only differing ids count as a clash.
QStringList SimulatorData::collidingIds(const QStringList &uuids)
{
    QHash<QByteArray, QString> seen;
    seen.reserve(uuids.size());
    for (const QString &uuid : uuids) {
        // The bytes the init packet carries, as the agent reads them.
        const QByteArray key = uuid.toLocal8Bit().left(ChannelProtocol::PhoneIdSize);
        const auto found = seen.constFind(key);
        if (found == seen.constEnd())
            seen.insert(key, uuid);
        else if (*found != uuid)
            return {*found, uuid};
    }
    return {};
}

QString SimulatorData::phoneId(int index)
{
    // Padded to seven digits: index 42 gives "s0000042".
    return QStringLiteral("s%1").arg(index, 7, 10, QLatin1Char('0'));
}

QJsonObject SimulatorData::makePhone(int index, const QString &module)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Every tenth phone has expired, every 25th is being optimised.
    const bool expired = index % 10 == 9;
    // Expired goes before optimising where both apply: index 24 gets status 2, but index 49 is
    // also a tenth phone and gets 3.
    const int status = expired ? 3 : (index % 25 == 24 ? 2 : 0);
    // An expired phone ended a day ago. The others have from 1 day left (index 0) to 29 days
    // (index 28), since index 29 is an expired one.
    const qint64 end = expired ? now - 86400 : now + 86400 * (1 + index % 30);
    // Numbers are written as strings because the readers use toString, which returns an empty
    // string for a JSON number. The ports run from 20000 to 59999 and then repeat, so they stay in
    // the valid range.
    return QJsonObject{
        {"guestuuid", phoneId(index)},
        {"ip", "127.0.0.1"},
        {"port", QString::number(20000 + index % 40000)},
        {"wan_ip", "127.0.0.1;127.0.0.1;127.0.0.1"},
        {"wan_port", QString::number(20000 + index % 40000)},
        {"signal_ip", "127.0.0.1"},
        {"signal_port", "19000"},
        {"stun", "stun:127.0.0.1:3478"},
        {"nametag", QStringLiteral("Phone %1").arg(index + 1)},
        {"module", module},
        {"module_name", module.toUpper()},
        {"module_tag", "VIP"},
        {"endtime", QString::number(end)},
        {"currenttime", QString::number(now)},
        {"guest_storage_destroy_time", QString::number(end + 86400 * 7)},
        {"feature", "7"},
        {"auth", "0"},
        {"status", QString::number(status)},
        {"assistance", "0"},
        {"noclick", "0"},
    };
}

// Replaces all groups and phones but keeps the account and modules, so load must come first if the
// phones are to use the file's models.
void SimulatorData::generate(int phoneCount, int groupCount)
{
    // At least one group, as the loop below divides by this number.
    groupCount = qMax(1, groupCount);
    m_groups.clear();
    m_phoneIndexValid = false;
    for (int g = 0; g < groupCount; ++g) {
        Group group;
        group.groupid = QString::number(100 + g);
        group.groupname = g == 0 ? QStringLiteral("Default") : QStringLiteral("Group %1").arg(g);
        group.isdefault = g == 0;
        m_groups.append(group);
    }
    m_nextGroupId = 100 + groupCount;
    QStringList modules;
    for (const QJsonValue &module : m_modules)
        modules.append(str(module.toObject(), "module"));
    // A fallback model keeps the list from being empty, which would make the modulo below divide
    // by zero.
    if (modules.isEmpty())
        modules.append(QStringLiteral("std"));
    // Phones are dealt out in turn: five phones in two groups put 0, 2 and 4 in the first and 1
    // and 3 in the second. The models rotate in the same way.
    for (int i = 0; i < phoneCount; ++i)
        m_groups[i % groupCount].phones.append(makePhone(i, modules.at(i % modules.size())));
}

int SimulatorData::phoneCount() const
{
    int count = 0;
    for (const Group &group : m_groups)
        count += group.phones.size();
    return count;
}

// Builds a fresh copy in the shape load reads for "groups", so changing the result does not change
// the account.
QJsonArray SimulatorData::guestList() const
{
    QJsonArray list;
    for (const Group &group : m_groups) {
        QJsonArray phones;
        for (const QJsonObject &phone : group.phones)
            phones.append(phone);
        list.append(QJsonObject{
            {"groupid", group.groupid},
            {"groupname", group.groupname},
            {"isdefault", group.isdefault ? "1" : "0"},
            {"list", phones},
        });
    }
    return list;
}

// Looks the id up in the index, checks that the phone at that place still has it, and rebuilds the
// index once if not. Returns null for an unknown id.
QJsonObject *SimulatorData::findPhone(const QString &uuid)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_phoneIndexValid) {
            m_phoneIndex.clear();
            for (int g = 0; g < m_groups.size(); ++g) {
                const QList<QJsonObject> &phones = m_groups.at(g).phones;
                for (int i = 0; i < phones.size(); ++i) {
                    const QString id = str(phones.at(i), "guestuuid");
                    // If an id occurs twice, the first phone in group order is the one found.
                    if (!m_phoneIndex.contains(id))
                        m_phoneIndex.insert(id, qMakePair(g, i));
                }
            }
            m_phoneIndexValid = true;
        }
        const auto found = m_phoneIndex.constFind(uuid);
        // A miss in a valid index is final and causes no rebuild, so code that adds phones must
        // have the index marked invalid for them to be found.
        if (found == m_phoneIndex.constEnd())
            return nullptr;
        const int g = found->first;
        const int i = found->second;
        // The bounds are checked before the id, because lists may have become shorter since the
        // index was built.
        if (g < m_groups.size() && i < m_groups.at(g).phones.size()
            && str(m_groups.at(g).phones.at(i), "guestuuid") == uuid)
            return &m_groups[g].phones[i];
        // Changed through a reference held from groups(): look again.
        m_phoneIndexValid = false;
    }
    return nullptr;
}

SimulatorData::Group *SimulatorData::findGroup(const QString &groupid)
{
    for (Group &group : m_groups) {
        if (group.groupid == groupid)
            return &group;
    }
    return nullptr;
}

SimulatorData::Group *SimulatorData::defaultGroup()
{
    for (Group &group : m_groups) {
        if (group.isdefault)
            return &group;
    }
    return nullptr;
}

bool SimulatorData::renamePhones(const QStringList &uuids, const QString &nametag, int position, bool numbered)
{
    bool any = false;
    for (int i = 0; i < uuids.size(); ++i) {
        if (QJsonObject *phone = findPhone(uuids.at(i))) {
            // The number follows the place in the request, not the phones found: from position 5
            // with the second of three ids unknown, the names end in 5 and 7.
            phone->insert("nametag", numbered ? nametag + QString::number(position + i) : nametag);
            any = true;
        }
    }
    return any;
}

QString SimulatorData::addGroup(const QString &name)
{
    Group group;
    group.groupid = QString::number(m_nextGroupId++);
    group.groupname = name;
    // A group added at the end moves no other group, so the phone index stays valid.
    m_groups.append(group);
    return group.groupid;
}

bool SimulatorData::renameGroup(const QString &groupid, const QString &name)
{
    Group *group = findGroup(groupid);
    if (!group)
        return false;
    group->groupname = name;
    return true;
}

bool SimulatorData::deleteGroup(const QString &groupid)
{
    m_phoneIndexValid = false;
    Group *group = findGroup(groupid);
    Group *fallback = defaultGroup();
    // The default group cannot be deleted, as it takes over the phones of deleted ones; without a
    // default group nothing is deleted.
    if (!group || group->isdefault || !fallback)
        return false;
    // The phones are handed over before the removal, which destroys the group and may shift the
    // others, leaving both pointers unusable.
    fallback->phones.append(group->phones);
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).groupid == groupid) {
            m_groups.removeAt(i);
            break;
        }
    }
    return true;
}

bool SimulatorData::movePhones(const QStringList &uuids, const QString &groupid)
{
    m_phoneIndexValid = false;
    // Checked before any phone is taken out, since phones taken for an unknown group would have
    // nowhere to go.
    if (!findGroup(groupid))
        return false;
    const QSet<QString> moving(uuids.cbegin(), uuids.cend());
    QList<QJsonObject> taken;
    for (Group &group : m_groups) {
        // Going backwards keeps takeAt from shifting phones not yet visited, and prepend restores
        // their order within a group. Phones of a later group end up before those of an earlier
        // one: a1, a2 and then b1, b2 become b1, b2, a1, a2. Phones already in the target group
        // move to its end.
        for (int i = group.phones.size() - 1; i >= 0; --i) {
            if (moving.contains(str(group.phones.at(i), "guestuuid")))
                taken.prepend(group.phones.takeAt(i));
        }
    }
    findGroup(groupid)->phones.append(taken);
    return !taken.isEmpty();
}

bool SimulatorData::clonePhones(const QStringList &targets, const QString &source)
{

    const QJsonObject *from = findPhone(source);
    if (!from)
        return false;
    // A copy, so the values stay the same while the loop writes to phones, even if the source is
    // among the targets.
    const QJsonObject original = *from;
    bool any = false;
    for (const QString &uuid : targets) {
        if (QJsonObject *phone = findPhone(uuid)) {
            // Only the model fields and the feature value are taken over; a target keeps its own
            // id, name, address and end time.
            for (const char *key : {"module", "module_name", "module_tag", "feature"})
                phone->insert(QLatin1String(key), original.value(QLatin1String(key)));
            any = true;
        }
    }
    return any;
}

// An auth of "3" marks a lent phone. The result follows the order of the groups, not of the
// request, and holds each id once; ids that name no phone are ignored.
QStringList SimulatorData::lentToAccount(const QStringList &uuids) const
{
    QStringList lent;
    for (const Group &group : m_groups) {
        for (const QJsonObject &phone : group.phones) {
            const QString uuid = str(phone, "guestuuid");
            if (str(phone, "auth") == QLatin1String("3") && uuids.contains(uuid) && !lent.contains(uuid))
                lent.append(uuid);
        }
    }
    return lent;
}

// Removes just those of the named phones whose status is "3"; the rest stay without an error. The
// result is true if at least one was removed.
bool SimulatorData::deleteExpired(const QStringList &uuids)
{
    m_phoneIndexValid = false;
    const QSet<QString> removing(uuids.cbegin(), uuids.cend());
    bool any = false;
    for (Group &group : m_groups) {
        // Backwards, so that removing a phone does not make the loop skip the one after it.
        for (int i = group.phones.size() - 1; i >= 0; --i) {
            const QJsonObject &phone = group.phones.at(i);
            if (removing.contains(str(phone, "guestuuid")) && str(phone, "status") == QLatin1String("3")) {
                group.phones.removeAt(i);
                any = true;
            }
        }
    }
    return any;
}

bool SimulatorData::setPhoneField(const QString &uuid, const QString &key, const QString &value)
{
    QJsonObject *phone = findPhone(uuid);
    if (!phone)
        return false;
    // Overwrites the field or adds it if the phone lacks it; the key is not checked against a list
    // of known fields.
    phone->insert(key, value);
    return true;
}
