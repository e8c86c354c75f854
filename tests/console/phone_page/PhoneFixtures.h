/*
 * Builds linked phone and group records and hands out raw pointers to them. A group refers to its
 * phones by pointer, so phones are created before the group that lists them. The pointers stay
 * valid until the fixture is destroyed, so a model using them must not read them after that.
 */
#pragma once

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

// Phone and group records built by hand for the list tests; the fixture owns them.
class PhoneFixtures
{
public:
    // A fixed clock keeps the records the same on every run.
    static constexpr qint64 kNow = 1700000000;
    static constexpr qint64 kDay = 86400;

    ItemInfo *phone(const QString &uuid, const QString &nametag = QString(), qint64 daysLeft = 30,
                    int status = 0)
    {
        auto item = std::make_unique<ItemInfo>();
        item->guestuuid = uuid;
        item->nametag = nametag.isEmpty() ? uuid : nametag;
        item->currenttime = kNow;
        // With the default of 30 days this is 1700000000 + 30 * 86400 = 1702592000. Zero or a
        // negative daysLeft puts the end at or before currenttime.
        item->endtime = kNow + daysLeft * kDay;
        item->guest_storage_destroy_time = kNow + 60 * kDay;
        item->status = status;
        m_phones.push_back(std::move(item));
        // Points at the heap record, not at the vector slot, so it survives later growth of the
        // vector.
        return m_phones.back().get();
    }

    GroupInfo *group(const QString &id, const QString &name, const QList<ItemInfo *> &phones,
                     bool expanded = true, bool isdefault = false)
    {
        auto group = std::make_unique<GroupInfo>();
        group->groupid = id;
        group->groupname = name;
        group->phones = phones;
        group->expanded = expanded;
        group->isdefault = isdefault;
        m_groups.push_back(std::move(group));
        return m_groups.back().get();
    }

    static QStringList uuids(const QList<ItemInfo *> &phones)
    {
        QStringList out;
        for (const ItemInfo *item : phones)
            out << item->guestuuid;
        return out;
    }

    static QStringList names(const QList<GroupInfo *> &groups)
    {
        QStringList out;
        for (const GroupInfo *group : groups)
            out << group->groupname;
        return out;
    }

private:
    std::vector<std::unique_ptr<ItemInfo>> m_phones;
    std::vector<std::unique_ptr<GroupInfo>> m_groups;
};
