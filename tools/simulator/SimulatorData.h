#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The service-side state of the simulated web API: one account, its groups
// with their phones and the package list. Phones and groups are held in the
// device-list format itself (every value a JSON string), so the list the
// service sends is the data as it stands. Not thread-safe: the router
// serialises access.
class SimulatorData
{
public:
    struct Account
    {
        QString username;
        QString password;
        QString usertoken;
        QString accesstoken;
        // The members of the account-information reply's "data".
        QJsonObject info;
        // Child accounts: ramname, password, username, usertoken, accesstoken.
        QJsonArray children;
        // The orders made through the shop, newest first, as the payment list
        // shows them (orderno, amount, subject, count, duration, paid,
        // paidcolor, paidtime, paytype).
        QJsonArray payments;
        // Times the shop's prices rose by a tenth since the start.
        int priceRises = 0;
    };

    struct Group
    {
        QString groupid;
        QString groupname;
        bool isdefault = false;
        QList<QJsonObject> phones;
    };

    // Reads a data file: {"account": {...}, "modules": [...], "groups": [...],
    // "agents": {...}} with groups in the device-list format and, per phone id,
    // what the phone's own agent reports ("devicetype", "version"). False with
    // a message on error, also when two phone ids agree in the bytes the
    // channels carry (a phone's agent knows it by those alone).
    bool load(const QByteArray &json, QString *error);
    // Replaces the groups with count phones spread over groupCount groups
    // (the first is the default group); for load tests.
    void generate(int phoneCount, int groupCount);
    // The id of generated phone number index: 8 bytes, so every one is told
    // apart on the channels (up to 10,000,000 phones).
    static QString phoneId(int index);
    // The first pair of different ids that agree in their first 8 bytes;
    // empty when there is none.
    static QStringList collidingIds(const QStringList &uuids);

    const Account &account() const { return m_account; }
    Account &account() { return m_account; }
    // Whoever may change the groups makes the phone index be built anew.
    QList<Group> &groups()
    {
        m_phoneIndexValid = false;
        return m_groups;
    }
    const QList<Group> &groups() const { return m_groups; }
    int phoneCount() const;

    QJsonArray guestList() const;
    QJsonArray moduleList() const { return m_modules; }
    void setModuleList(const QJsonArray &modules) { m_modules = modules; }
    // The agent entry of a phone; empty when the data gives none.
    QJsonObject agentOf(const QString &uuid) const { return m_agents.value(uuid).toObject(); }

    // Phone operations; false when nothing matched.
    bool renamePhones(const QStringList &uuids, const QString &nametag, int position, bool numbered);
    QString addGroup(const QString &name);
    bool renameGroup(const QString &groupid, const QString &name);
    // Its phones go to the default group.
    bool deleteGroup(const QString &groupid);
    bool movePhones(const QStringList &uuids, const QString &groupid);
    // The targets become copies of the source's package.
    bool clonePhones(const QStringList &targets, const QString &source);
    // Only expired phones (status 3) are removed.
    bool deleteExpired(const QStringList &uuids);
    bool setPhoneField(const QString &uuid, const QString &key, const QString &value);
    // The phones of uuids another account lends to this one (auth 3).
    QStringList lentToAccount(const QStringList &uuids) const;

    static QJsonObject makePhone(int index, const QString &module);

    // A child account sees the phones lent to it and, whole, the account's
    // storage group: its phone windows need that group's phones.
    static inline const QString kStorageGroupId = QStringLiteral("-1");
    // The ids of the phones lent to a child account (its "list"). Inline: the
    // simulated phones use it without the rest of the data model.
    static QSet<QString> lentUuids(const QJsonObject &child)
    {
        QSet<QString> lent;
        for (const QJsonValue &uuid : child.value(QLatin1String("list")).toArray())
            lent.insert(uuid.toString());
        return lent;
    }

private:
    QJsonObject *findPhone(const QString &uuid);
    Group *findGroup(const QString &groupid);
    Group *defaultGroup();

    Account m_account;
    // Phone id -> (group, position) of its first entry; built on demand.
    QHash<QString, QPair<int, int>> m_phoneIndex;
    bool m_phoneIndexValid = false;
    QJsonArray m_modules;
    QList<Group> m_groups;
    QJsonObject m_agents;
    int m_nextGroupId = 1000;
};
