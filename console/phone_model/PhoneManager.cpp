/*
 * Keeps the account's phones as records in groups, with an index from uuid to record. Device lists
 * come as text through reloadConfig or already read through reloadReply; both paths end in
 * mergeList on the model's thread, which updates the records in place so that their view state
 * survives. Groups and index change only on that thread and under m_mutex: code there may read
 * them without the lock, other threads must take it. sigInitFinished follows both a merged device
 * list and a new package list.
 */
#include "phone_model/PhoneManager.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/DeviceListReply.h"
#include "phone_model/DeviceListSnapshot.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneModelPeers.h"
#include "phone_model/ServiceJson.h"
#include "phone_model/UserManager.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <memory>
#include <vector>

namespace {

PackageInfo readPackage(const QJsonObject &object)
{
    using namespace ServiceJson;
    PackageInfo package;
    package.feature = toInt(object, "feature");
    package.feature_support = toInt(object, "feature_support");
    bool ok = false;
    // Read as text to tell 0 from no number: 0 settles a phone's device type, while -1 makes
    // queryDeviceType ask the phone.
    const int guestId = text(object, "guest_id").toInt(&ok);
    package.guest_id = ok ? guestId : -1;
    package.module = text(object, "module");
    package.module_name = text(object, "module_name");
    package.module_tag = text(object, "module_tag");
    package.package = text(object, "package");
    package.package_name = text(object, "package_name");
    package.package_type = text(object, "package_type");
    package.iconurl = text(object, "iconurl");
    package.customized_icon = text(object, "customized_icon");
    // An entry that is no string still takes its place as a null string, so the list stays
    // non-empty and the package upgradable.
    for (const QJsonValue &entry : object.value(QLatin1String("allow_upgrade")).toArray())
        package.allow_upgrade.append(entry.isString() ? entry.toString() : QString());
    return package;
}

// Optimizing (2) and cloning (4) phones are asked for their status during the merge itself.
bool needsStatusQuery(const ItemInfo *phone)
{
    return phone->status == 2 || phone->status == 4;
}

} // namespace

PhoneManager *PhoneManager::getInstance()
{
    static PhoneManager *instance = [] {
        auto *model = new PhoneManager;
        // Every change of the model happens on the GUI thread, whoever asks first.
        OwnerThread::moveToGuiThread(model);
        return model;
    }();
    return instance;
}

PhoneManager::PhoneManager()
{
    connect(this, &PhoneManager::sigReloadConfig, this, &PhoneManager::onReloadConfig);
    connect(this, &PhoneManager::sigReloadPackage, this, &PhoneManager::onReloadPackage);
    // The emitting thread waits for the slot and gets its return value. Emitted on the model's own
    // thread this would deadlock, which is why getDeviceInfos checks the thread first.
    connect(this, &PhoneManager::sigGetDeviceInfos, this, &PhoneManager::onGetDeviceInfos,
            Qt::BlockingQueuedConnection);
}

void PhoneManager::reloadConfig(const QString &strData, bool bInit)
{
    emit sigReloadConfig(strData, bInit);
}

void PhoneManager::reloadPackage(const QString &strData)
{
    emit sigReloadPackage(strData);
}

void PhoneManager::reloadReply(std::shared_ptr<const DeviceListReply> reply, bool)
{
    if (!reply)
        return;
    // Off the model's thread the call posts itself there; the captured pointer keeps the reply
    // alive until then.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, reply] { reloadReply(reply, false); }, Qt::QueuedConnection);
        return;
    }
    // lastReply loads this pointer without m_mutex, so both sides have to use the atomic
    // functions.
    std::atomic_store(&m_lastReply, reply);
    // The list lives as long as the reply that holds it.
    mergeList(std::shared_ptr<const DeviceListSnapshot>(reply, &reply->list));
}

std::shared_ptr<const DeviceListReply> PhoneManager::lastReply() const
{
    return std::atomic_load(&m_lastReply);
}

// The caller holds m_mutex. Among groups with the same id the first one wins, as it does in
// mergeList.
GroupInfo *PhoneManager::firstGroupWithLocked(const QString &groupid) const
{
    for (GroupInfo *group : m_groups) {
        if (group->groupid == groupid)
            return group;
    }
    return nullptr;
}

void PhoneManager::onReloadConfig(const QString &strData, bool)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    // A list the same as the last one is not read again; the merge below
    // still runs in full, so the records end as a fresh read would leave them.
    std::shared_ptr<const DeviceListSnapshot> list = m_lastList;
    if (!list || list->text != strData) {
        auto fresh = std::make_shared<DeviceListSnapshot>();
        // A text that cannot be read leaves the records and the last list as they were, and no
        // signal is sent.
        if (!fresh->read(strData, list.get())) {
            qDebug() << "device parse error";
            return;
        }
        list = std::move(fresh);
    }
    mergeList(std::move(list));
}

// Brings the model in line with the list in a fixed order: add or update groups, update, move or
// drop the held phones, create the new ones, remove unlisted groups, then renew the index. Groups
// come first because a moved phone needs its target to exist.
void PhoneManager::mergeList(std::shared_ptr<const DeviceListSnapshot> list)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    m_lastList = list;
    const QString storedGroup =
        RodeConfig::getInstance()
            ->getRodeConfig(QLatin1String(ConfigKeys::kCurrentGroupGroup), UserManager::getInstance()->username)
            .toString();

    for (const DeviceListSnapshot::Phone &stored : list->storage) {
        // Created once and then reused, so pointers to it stay valid until clear(). With several
        // storage entries the last address wins, and with none the old one stays.
        if (!storagePhone)
            storagePhone = new ItemInfo;
        stored.applyAddressTo(storagePhone);
    }
    bool storedGroupFound = false;
    for (const DeviceListSnapshot::Group &entry : list->groups) {
        // A null string equals an empty one in Qt, so without the null check a group with an empty
        // id would pass for the stored group.
        if (!storedGroup.isNull() && entry.groupid == storedGroup)
            storedGroupFound = true;
    }

    // Held until the index fits the groups again, so that other threads never see a half-merged
    // model.
    QMutexLocker lock(&m_mutex);
    QSet<QString> listedGroupIds;
    QHash<QString, GroupInfo *> groupById;
    for (GroupInfo *group : qAsConst(m_groups)) {
        if (!groupById.contains(group->groupid))
            groupById.insert(group->groupid, group);
    }
    for (const DeviceListSnapshot::Group &entry : list->groups) {
        listedGroupIds.insert(entry.groupid);
        if (GroupInfo *existing = groupById.value(entry.groupid)) {
            // Only name and default flag are renewed; a group that is already shown stays expanded
            // or collapsed as the user left it.
            existing->groupname = entry.groupname;
            existing->isdefault = entry.isdefault;
            continue;
        }
        auto *group = new GroupInfo;
        group->groupid = entry.groupid;
        group->groupname = entry.groupname;
        group->isdefault = entry.isdefault;
        // Applies to new groups only. With groups 3 (default) and 7 listed and 7 stored, only 7
        // opens; if 7 is not listed, 3 opens instead.
        group->expanded = group->highlighted = storedGroupFound ? entry.groupid == storedGroup : entry.isdefault;
        m_groups.append(group);
        // Entered at once, so a second entry with the same id updates this group and adds no
        // other.
        groupById.insert(group->groupid, group);
    }

    // By the index of each uuid's first entry: the listed uuids the model holds.
    std::vector<char> held(list->phones.size(), 0);
    // Whether a phone came, went or changed group: else the index stands.
    bool reshaped = false;
    // Phones moved to a later group in this walk, met there again.
    QSet<const ItemInfo *> moved;
    for (int g = 0; g < m_groups.size(); ++g) {
        GroupInfo *group = m_groups.at(g);
        // Runs backwards because removing an entry shifts only those behind it, which have been
        // visited already.
        for (int i = group->phones.size() - 1; i >= 0; --i) {
            ItemInfo *phone = group->phones.at(i);
            if (moved.contains(phone))
                continue;
            const int listed = list->first.value(phone->guestuuid, -1);
            if (listed < 0) {
                group->phones.removeAt(i);
                // Deletion waits for the event loop, so code further up the call stack that still
                // holds the pointer can finish.
                phone->deleteLater();
                reshaped = true;
                continue;
            }
            held[size_t(listed)] = 1;
            const DeviceListSnapshot::Phone &entry = list->phones.at(size_t(listed));
            entry.applyTo(phone);
            // Needs the module that applyTo has just written. It runs with m_mutex held, so the
            // model methods it calls, getPackageInfo and beginDeviceTypeQuery, must not take the
            // lock.
            phone->queryDeviceType();
            if (needsStatusQuery(phone))
                phone->queryStatusNow();
            // A uuid listed in several groups belongs to the group of its first entry.
            const QString &targetGroup = list->groups.at(size_t(entry.group)).groupid;
            if (targetGroup == group->groupid)
                continue;
            // Every listed group is held by now.
            group->phones.removeAt(i);
            groupById.value(targetGroup)->phones.append(phone);
            moved.insert(phone);
            reshaped = true;
        }
    }

    for (const DeviceListSnapshot::Group &entry : list->groups) {
        GroupInfo *target = groupById.value(entry.groupid);
        for (const int index : entry.phones) {
            const DeviceListSnapshot::Phone &listed = list->phones.at(size_t(index));
            // The flag sits at the first entry of a uuid, which makes repeats drop out. For phones
            // A, B, A the third has firstIndex 0, and held[0] is already set once the first A has
            // a record.
            if (held[size_t(listed.firstIndex)])
                continue;
            auto *phone = new ItemInfo;
            listed.applyTo(phone);
            target->phones.append(phone);
            held[size_t(listed.firstIndex)] = 1;
            reshaped = true;
            if (needsStatusQuery(phone))
                phone->queryStatusNow();
        }
    }

    // Comes after the walk above, which has moved the phones that are still listed out of these
    // groups; done earlier, it would delete their records.
    for (int g = m_groups.size() - 1; g >= 0; --g) {
        GroupInfo *group = m_groups.at(g);
        if (listedGroupIds.contains(group->groupid))
            continue;
        for (ItemInfo *phone : group->phones)
            phone->deleteLater();
        m_groups.removeAt(g);
        group->deleteLater();
        reshaped = true;
    }

    // Dropped records must leave the index before the lock is released, or a lookup from another
    // thread could reach a deleted phone.
    if (reshaped || !indexCoversLocked())
        rebuildIndexLocked();

    // Runs on the first merge only; clear() resets the flag, so the next list after it tests the
    // carrier again.
    if (!initialized)
        PhoneModelPeers::instance()->retestCarrier();
    initialized = true;
    PhoneModelPeers::instance()->pushFeatures();
    // Released before the signals, because directly connected slots may call methods that take the
    // lock, such as findGroup.
    lock.unlock();

    // One merge announces at most one phone, the first one asking in group order.
    if (ItemInfo *asking = firstAskingAssistance())
        emit sigAskRemoteAssistance(asking->guestuuid);
    emit sigInitFinished();
}

bool PhoneManager::indexCoversLocked() const
{
    int count = 0;
    for (const GroupInfo *group : m_groups)
        count += group->phones.size();
    // Compares sizes only: 3 phones in the groups against 2 in the index call for a rebuild.
    // Replaced records of equal number are caught by the merge's own flag.
    return count == m_uuidIndex.size();
}

void PhoneManager::rebuildIndexLocked()
{
    m_uuidIndex.clear();
    int count = 0;
    for (GroupInfo *group : qAsConst(m_groups))
        count += group->phones.size();
    m_uuidIndex.reserve(count);
    for (GroupInfo *group : qAsConst(m_groups)) {
        for (ItemInfo *phone : group->phones)
            m_uuidIndex.insert(phone->guestuuid, phone);
    }
}

void PhoneManager::onReloadPackage(const QString &strData)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(strData.toUtf8(), &error);
    // On a parse error the old packages stay and no signal goes out. A valid document that is no
    // array does replace them, with an empty list.
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "package parse error";
        return;
    }
    QList<PackageInfo> packages;
    for (const QJsonValue &element : document.array())
        packages.append(readPackage(element.toObject()));
    m_packages = packages;
    emit sigInitFinished();
}

ItemInfo *PhoneManager::firstAskingAssistance() const
{
    for (GroupInfo *group : m_groups) {
        for (ItemInfo *phone : group->phones) {
            if (phone->askAssistance)
                return phone;
        }
    }
    return nullptr;
}

GroupInfo *PhoneManager::defaultGroup()
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    QMutexLocker lock(&m_mutex);
    for (GroupInfo *group : m_groups) {
        if (group->isdefault)
            return group;
    }
    return nullptr;
}

GroupInfo *PhoneManager::findGroup(const QString &groupid)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    QMutexLocker lock(&m_mutex);
    return firstGroupWithLocked(groupid);
}

QString PhoneManager::defaultGroupName()
{
    const bool grouped = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::enableGroup).toBool();
    return grouped ? tr("Lb_Default") : tr("Lb_AllCloudPhone");
}

void PhoneManager::setCurrentUuid(const QString &uuid)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    m_currentUuid = uuid;
}

QString PhoneManager::currentUuid() const
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    return m_currentUuid;
}

QString PhoneManager::getDeviceInfos()
{
    if (QThread::currentThread() == thread())
        return onGetDeviceInfos();
    return emit sigGetDeviceInfos();
}

QString PhoneManager::onGetDeviceInfos()
{
    QMutexLocker lock(&m_mutex);
    QString text;
    for (GroupInfo *group : m_groups) {
        // One line per phone: the uuid, a space, the name. A phone without a name still gets its
        // line, ending in the space.
        for (ItemInfo *phone : group->phones)
            text += phone->guestuuid + QLatin1Char(' ') + phone->nametag + QLatin1Char('\n');
    }
    return text;
}

QStringList PhoneManager::groupIdList()
{
    QMutexLocker lock(&m_mutex);
    QStringList ids;
    for (GroupInfo *group : m_groups)
        ids.append(group->groupid);
    return ids;
}

QList<ItemInfo *> PhoneManager::phonesOfGroup(const QString &groupid)
{
    QMutexLocker lock(&m_mutex);
    GroupInfo *group = firstGroupWithLocked(groupid);
    // The list is a copy but the records are not: they remain the model's, and a later merge may
    // delete them.
    return group ? group->phones : QList<ItemInfo *>();
}

QString PhoneManager::groupNameOf(const QString &uuid)
{
    QMutexLocker lock(&m_mutex);
    // Records do not know their group, so the groups are searched; an unknown uuid gives a null
    // string.
    for (GroupInfo *group : m_groups) {
        for (ItemInfo *phone : group->phones) {
            if (phone->guestuuid == uuid)
                return group->groupname;
        }
    }
    return QString();
}

int PhoneManager::phoneCount() const
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    return m_uuidIndex.size();
}

ItemInfo *PhoneManager::findItem(const QString &uuid) const
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    // Null for an unknown uuid. The pointer should not be kept across a return to the event loop,
    // as a merge may drop the record.
    return m_uuidIndex.value(uuid);
}

bool PhoneManager::holdsPhone(const QString &uuid) const
{
    // The merge rebuilds the index under the lock.
    QMutexLocker lock(&m_mutex);
    return m_uuidIndex.contains(uuid);
}

bool PhoneManager::phoneAddress(const QString &uuid, QString *ip, int *port) const
{
    // The merge writes the records' addresses under the lock.
    QMutexLocker lock(&m_mutex);
    // Address and port are copied out under the lock so that no record pointer leaves it. For an
    // unknown uuid both outputs stay untouched.
    const ItemInfo *phone = m_uuidIndex.value(uuid);
    if (!phone)
        return false;
    *ip = phone->getIp();
    *port = phone->getPort();
    return true;
}

void PhoneManager::movePhoneToGroup(const QString &uuid, const QString &groupid)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    QMutexLocker lock(&m_mutex);
    GroupInfo *source = nullptr;
    int index = -1;
    // The index names the record; only its group is looked for.
    if (const ItemInfo *indexed = m_uuidIndex.value(uuid)) {
        for (GroupInfo *group : qAsConst(m_groups)) {
            index = group->phones.indexOf(const_cast<ItemInfo *>(indexed));
            if (index >= 0) {
                source = group;
                break;
            }
        }
    }
    // Reached when the index has no record for the uuid or names one that no group holds.
    if (!source) {
        for (GroupInfo *group : qAsConst(m_groups)) {
            for (int i = 0; i < group->phones.size(); ++i) {
                if (group->phones.at(i)->guestuuid == uuid) {
                    source = group;
                    index = i;
                    break;
                }
            }
            if (source)
                break;
        }
    }
    // A phone already in the target group keeps its place; going on would move it to the end.
    if (!source || source->groupid == groupid)
        return;
    // The index needs no change, since it leads to the record whatever its group.
    ItemInfo *phone = source->phones.takeAt(index);
    if (GroupInfo *target = firstGroupWithLocked(groupid)) {
        target->phones.append(phone);
        return;
    }
    // defaultGroup takes the lock itself, so it has to be free here. No group can vanish in
    // between, as groups are removed on this thread only.
    lock.unlock();
    if (GroupInfo *fallback = defaultGroup()) {
        QMutexLocker relock(&m_mutex);
        fallback->phones.append(phone);
    }
}

void PhoneManager::removePhone(const QString &uuid)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    QMutexLocker lock(&m_mutex);
    for (GroupInfo *group : m_groups) {
        for (int i = 0; i < group->phones.size(); ++i) {
            if (group->phones.at(i)->guestuuid == uuid) {
                // Takes the phone out of its group and the index but does not delete the record.
                group->phones.removeAt(i);
                m_uuidIndex.remove(uuid);
                return;
            }
        }
    }
}

// The copies belong to the caller, groups and phones alike, and later merges do not touch them.
// Groups keep the model's order.
QList<GroupInfo *> PhoneManager::copyGroupsWith(const QStringList &uuids)
{
    const QSet<QString> wanted(uuids.cbegin(), uuids.cend());
    QMutexLocker lock(&m_mutex);
    QList<GroupInfo *> copies;
    for (GroupInfo *group : m_groups) {
        auto *copy = new GroupInfo;
        copy->groupid = group->groupid;
        copy->groupname = group->groupname;
        copy->isdefault = group->isdefault;
        copy->expanded = true;
        for (ItemInfo *phone : group->phones) {
            if (wanted.contains(phone->guestuuid))
                copy->phones.append(new ItemInfo(phone));
        }
        copies.append(copy);
    }
    // Groups without a wanted phone are dropped again. They can be deleted at once because nobody
    // else has seen them yet.
    for (int i = copies.size() - 1; i >= 0; --i) {
        if (copies.at(i)->phones.isEmpty())
            delete copies.takeAt(i);
    }
    return copies;
}

void PhoneManager::clear()
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    initialized = false;
    if (storagePhone) {
        storagePhone->deleteLater();
        storagePhone = nullptr;
    }
    QMutexLocker lock(&m_mutex);
    for (GroupInfo *group : m_groups) {
        for (ItemInfo *phone : group->phones)
            phone->deleteLater();
        group->deleteLater();
    }
    m_groups.clear();
    m_uuidIndex.clear();
    // Forgets the queries under way, so phones of the next list can be asked even if an old answer
    // never came.
    m_deviceTypeAsked.clear();
    m_lastList.reset();
    std::atomic_store(&m_lastReply, std::shared_ptr<const DeviceListReply>());
}

bool PhoneManager::beginDeviceTypeQuery(const QString &uuid)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    // The set holds the uuids whose answer is still awaited; endDeviceTypeQuery takes them out
    // again.
    if (m_deviceTypeAsked.contains(uuid))
        return false;
    m_deviceTypeAsked.insert(uuid);
    return true;
}

void PhoneManager::endDeviceTypeQuery(const QString &uuid, const QString &reply)
{
    bool ok = false;
    const int type = reply.trimmed().toInt(&ok);
    // Emitted on the model's thread, the answer reaches the records by direct
    // calls instead of one queued event per record.
    QMetaObject::invokeMethod(
        this,
        [this, uuid, type, ok] {
            // Done whether or not the reply was a number, so after an unusable answer a later
            // merge can ask again.
            m_deviceTypeAsked.remove(uuid);
            if (ok)
                emit sigDeviceTypeReceive(uuid, type);
        },
        Qt::QueuedConnection);
}

QList<PackageInfo> PhoneManager::packageList() const
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    return m_packages;
}

PackageInfo PhoneManager::getPackageInfo(const QString &module) const
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    for (const PackageInfo &package : m_packages) {
        if (package.module == module)
            return package;
    }
    // The default entry has guest_id -1, so callers need no separate check for an unknown module.
    return PackageInfo();
}

QString PhoneManager::customizedIcon(const QString &package_type) const
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    for (const PackageInfo &package : m_packages) {
        // Several packages may share a type; the first in the list decides the icon, even if it is
        // empty.
        if (package.package_type == package_type)
            return package.customized_icon;
    }
    return QString();
}
