#include "phone_model/PhoneManager.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneModelPeers.h"
#include "phone_model/ServiceJson.h"
#include "phone_model/UserManager.h"

#include <QCoreApplication>
#include <QDateTime>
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

void readPhone(ItemInfo *phone, const QJsonObject &object, bool addressOnly)
{
    using namespace ServiceJson;
    phone->guestuuid = text(object, "guestuuid");
    phone->ip = text(object, "ip");
    phone->port = toInt(object, "port");
    const QStringList wan = text(object, "wan_ip").split(QLatin1Char(';'));
    phone->wan_ip[0] = wan.at(0);
    phone->wan_ip[1] = wan.size() > 1 ? wan.at(1) : wan.at(0);
    phone->wan_ip[2] = wan.size() > 2 ? wan.at(2) : wan.at(0);
    phone->wan_port = toInt(object, "wan_port");
    if (addressOnly)
        return;
    phone->signal_ip = text(object, "signal_ip");
    phone->signal_port = toInt(object, "signal_port");
    phone->stun = text(object, "stun");
    phone->nametag = text(object, "nametag");
    phone->module = text(object, "module");
    phone->module_name = text(object, "module_name");
    phone->module_tag = text(object, "module_tag");
    phone->endtime = toInt64(object, "endtime");
    phone->currenttime = toInt64(object, "currenttime");
    phone->guest_storage_destroy_time = toInt64(object, "guest_storage_destroy_time");
    phone->feature = toInt(object, "feature");
    phone->auth = toInt(object, "auth");
    phone->status = toInt(object, "status");
    const qint64 authExpire = toInt64(object, "auth_expire_time");
    if (authExpire > 0) {
        phone->endtime = authExpire;
        phone->guest_storage_destroy_time = authExpire;
    }
    const int assistance = toInt(object, "assistance");
    phone->askAssistance = assistance == 1;
    phone->inAssistance = assistance == 2 ? 1 : 0;
    phone->noclick = toInt(object, "noclick") != 0;
    if (phone->currenttime == 0)
        phone->currenttime = QDateTime::currentMSecsSinceEpoch() / 1000;
}

PackageInfo readPackage(const QJsonObject &object)
{
    using namespace ServiceJson;
    PackageInfo package;
    package.feature = toInt(object, "feature");
    package.feature_support = toInt(object, "feature_support");
    bool ok = false;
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
    for (const QJsonValue &entry : object.value(QLatin1String("allow_upgrade")).toArray())
        package.allow_upgrade.append(entry.isString() ? entry.toString() : QString());
    return package;
}

GroupInfo *newGroupFrom(const GroupInfo *source)
{
    auto *group = new GroupInfo;
    group->groupid = source->groupid;
    group->groupname = source->groupname;
    group->isdefault = source->isdefault;
    group->expanded = source->expanded;
    group->highlighted = source->highlighted;
    return group;
}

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
        if (QCoreApplication::instance() && model->thread() != QCoreApplication::instance()->thread())
            model->moveToThread(QCoreApplication::instance()->thread());
        return model;
    }();
    return instance;
}

PhoneManager::PhoneManager()
{
    connect(this, &PhoneManager::sigReloadConfig, this, &PhoneManager::onReloadConfig);
    connect(this, &PhoneManager::sigReloadPackage, this, &PhoneManager::onReloadPackage);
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
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(strData.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "device parse error";
        return;
    }
    const QString storedGroup =
        RodeConfig::getInstance()
            ->getRodeConfig(QLatin1String(ConfigKeys::kCurrentGroupGroup), UserManager::getInstance()->username)
            .toString();

    // Temporary records of the new list; they never leave this function.
    std::vector<std::unique_ptr<GroupInfo>> newGroups;
    std::vector<std::unique_ptr<ItemInfo>> newPhones;
    bool storedGroupFound = false;
    for (const QJsonValue &element : document.array()) {
        const QJsonObject groupObject = element.toObject();
        const QString groupid = ServiceJson::text(groupObject, "groupid");
        const QJsonArray list = groupObject.value(QLatin1String("list")).toArray();
        if (groupid == QLatin1String("-1")) {
            for (const QJsonValue &phoneValue : list) {
                if (!storagePhone)
                    storagePhone = new ItemInfo;
                readPhone(storagePhone, phoneValue.toObject(), true);
            }
            continue;
        }
        auto group = std::make_unique<GroupInfo>();
        group->groupid = groupid;
        group->groupname = ServiceJson::text(groupObject, "groupname");
        group->isdefault = ServiceJson::toInt(groupObject, "isdefault") == 1;
        group->expanded = group->highlighted = group->isdefault;
        if (!storedGroup.isNull() && groupid == storedGroup)
            storedGroupFound = true;
        for (const QJsonValue &phoneValue : list) {
            auto phone = std::make_unique<ItemInfo>();
            readPhone(phone.get(), phoneValue.toObject(), false);
            group->phones.append(phone.get());
            newPhones.push_back(std::move(phone));
        }
        newGroups.push_back(std::move(group));
    }

    // The first temporary phone of each uuid, with the group that holds it.
    QHash<QString, QPair<ItemInfo *, GroupInfo *>> newByUuid;
    newByUuid.reserve(int(newPhones.size()));
    for (const auto &group : newGroups) {
        for (ItemInfo *phone : group->phones) {
            if (!newByUuid.contains(phone->guestuuid))
                newByUuid.insert(phone->guestuuid, qMakePair(phone, group.get()));
        }
    }

    QMutexLocker lock(&m_mutex);
    QSet<QString> newGroupIds;
    for (const auto &group : newGroups) {
        newGroupIds.insert(group->groupid);
        if (storedGroupFound)
            group->expanded = group->highlighted = group->groupid == storedGroup;
        if (GroupInfo *existing = firstGroupWithLocked(group->groupid)) {
            existing->groupid = group->groupid;
            existing->groupname = group->groupname;
            existing->isdefault = group->isdefault;
        } else {
            m_groups.append(newGroupFrom(group.get()));
        }
    }

    QSet<QString> heldUuids;
    for (int g = 0; g < m_groups.size(); ++g) {
        GroupInfo *group = m_groups.at(g);
        for (int i = group->phones.size() - 1; i >= 0; --i) {
            if (i >= group->phones.size())
                continue;
            ItemInfo *phone = group->phones.at(i);
            const auto found = newByUuid.constFind(phone->guestuuid);
            if (found == newByUuid.constEnd()) {
                group->phones.removeAt(i);
                phone->deleteLater();
                continue;
            }
            heldUuids.insert(phone->guestuuid);
            phone->updateFrom(found->first);
            phone->queryDeviceType();
            if (needsStatusQuery(phone))
                phone->queryStatusNow();
            const QString targetGroup = found->second->groupid;
            if (targetGroup != group->groupid) {
                lock.unlock();
                movePhoneToGroup(phone->guestuuid, targetGroup);
                lock.relock();
            }
        }
    }

    for (const auto &newGroup : newGroups) {
        for (ItemInfo *newPhone : newGroup->phones) {
            if (heldUuids.contains(newPhone->guestuuid))
                continue;
            GroupInfo *target = firstGroupWithLocked(newGroup->groupid);
            if (!target) {
                target = newGroupFrom(newGroup.get());
                m_groups.append(target);
            }
            auto *copy = new ItemInfo(newPhone);
            target->phones.append(copy);
            heldUuids.insert(copy->guestuuid);
            if (needsStatusQuery(copy))
                copy->queryStatusNow();
        }
    }

    for (int g = m_groups.size() - 1; g >= 0; --g) {
        GroupInfo *group = m_groups.at(g);
        if (newGroupIds.contains(group->groupid))
            continue;
        for (ItemInfo *phone : group->phones)
            phone->deleteLater();
        m_groups.removeAt(g);
        group->deleteLater();
    }

    m_uuidIndex.clear();
    for (GroupInfo *group : m_groups) {
        for (ItemInfo *phone : group->phones)
            m_uuidIndex.insert(phone->guestuuid, phone);
    }

    if (!initialized)
        PhoneModelPeers::instance()->retestCarrier();
    initialized = true;
    PhoneModelPeers::instance()->pushFeatures();
    lock.unlock();

    if (ItemInfo *asking = firstAskingAssistance())
        emit sigAskRemoteAssistance(asking->guestuuid);
    emit sigInitFinished();
}

void PhoneManager::onReloadPackage(const QString &strData)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(strData.toUtf8(), &error);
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
    QMutexLocker lock(&m_mutex);
    for (GroupInfo *group : m_groups) {
        if (group->isdefault)
            return group;
    }
    return nullptr;
}

GroupInfo *PhoneManager::findGroup(const QString &groupid)
{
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
    m_currentUuid = uuid;
}

QString PhoneManager::currentUuid() const
{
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
    return group ? group->phones : QList<ItemInfo *>();
}

QString PhoneManager::groupNameOf(const QString &uuid)
{
    QMutexLocker lock(&m_mutex);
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
    return m_uuidIndex.size();
}

ItemInfo *PhoneManager::findItem(const QString &uuid) const
{
    return m_uuidIndex.value(uuid);
}

void PhoneManager::movePhoneToGroup(const QString &uuid, const QString &groupid)
{
    QMutexLocker lock(&m_mutex);
    GroupInfo *source = nullptr;
    int index = -1;
    for (GroupInfo *group : m_groups) {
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
    if (!source || source->groupid == groupid)
        return;
    ItemInfo *phone = source->phones.takeAt(index);
    if (GroupInfo *target = firstGroupWithLocked(groupid)) {
        target->phones.append(phone);
        return;
    }
    lock.unlock();
    if (GroupInfo *fallback = defaultGroup()) {
        QMutexLocker relock(&m_mutex);
        fallback->phones.append(phone);
    }
}

void PhoneManager::removePhone(const QString &uuid)
{
    QMutexLocker lock(&m_mutex);
    for (GroupInfo *group : m_groups) {
        for (int i = 0; i < group->phones.size(); ++i) {
            if (group->phones.at(i)->guestuuid == uuid) {
                group->phones.removeAt(i);
                m_uuidIndex.remove(uuid);
                return;
            }
        }
    }
}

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
    for (int i = copies.size() - 1; i >= 0; --i) {
        if (copies.at(i)->phones.isEmpty())
            delete copies.takeAt(i);
    }
    return copies;
}

void PhoneManager::clear()
{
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
}

QList<PackageInfo> PhoneManager::packageList() const
{
    return m_packages;
}

PackageInfo PhoneManager::getPackageInfo(const QString &module) const
{
    for (const PackageInfo &package : m_packages) {
        if (package.module == module)
            return package;
    }
    return PackageInfo();
}

QString PhoneManager::customizedIcon(const QString &package_type) const
{
    for (const PackageInfo &package : m_packages) {
        if (package.package_type == package_type)
            return package.customized_icon;
    }
    return QString();
}
