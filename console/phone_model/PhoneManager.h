#pragma once

#include "phone_model/PackageInfo.h"
#include "util/OwnerThread.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class DeviceListReply;
class DeviceListSnapshot;
class GroupInfo;
class ItemInfo;

// The account's groups and phones as the service last listed them. A new
// device list is merged into the records held, so that phones and groups that
// still exist keep their objects (and with them view flags, selection, wait
// state and preview picture). Lives on the GUI thread, where every change
// happens; the mutex guards the lists while the model changes or walks them.
// What hands out a record, a group or a list without the lock is for the
// GUI thread only and checks it in the sanitizer build; another thread asks
// the locked operations or hands its work over with onGuiThread.
class PhoneManager : public QObject
{
    Q_OBJECT
public:
    static PhoneManager *getInstance();

    // Both parse on the model's thread: at once when called there, later
    // otherwise.
    void reloadConfig(const QString &strData, bool bInit);
    void reloadPackage(const QString &strData);
    // A read reply's phone list, merged as reloadConfig merges a list's text;
    // on the model's thread as well.
    void reloadReply(std::shared_ptr<const DeviceListReply> reply, bool bInit);
    // The last reply merged, to skip reading the same bytes again; any thread.
    std::shared_ptr<const DeviceListReply> lastReply() const;

    // The list itself, without the lock: for the GUI thread only.
    QList<GroupInfo *> &groupList()
    {
        DEVOD_ASSERT_OWNER_THREAD(this);
        return m_groups;
    }
    GroupInfo *defaultGroup();
    GroupInfo *findGroup(const QString &groupid);
    static QString defaultGroupName();

    void setCurrentUuid(const QString &uuid);
    QString currentUuid() const;

    // "uuid nametag\n" per phone; any thread, blocks until the model's thread
    // has built it.
    QString getDeviceInfos();
    QStringList groupIdList();
    QList<ItemInfo *> phonesOfGroup(const QString &groupid);
    QString groupNameOf(const QString &uuid);
    // Lock-free: for the GUI thread only.
    int phoneCount() const;
    ItemInfo *findItem(const QString &uuid) const;
    // Whether the model holds the phone; any thread, under the lock.
    bool holdsPhone(const QString &uuid) const;
    // The address and port that reach the phone (ItemInfo::getIp, getPort);
    // false when the model does not hold it. Any thread, under the lock.
    bool phoneAddress(const QString &uuid, QString *ip, int *port) const;

    void movePhoneToGroup(const QString &uuid, const QString &groupid);
    // Takes the phone out of its group and the index; the record is not deleted.
    void removePhone(const QString &uuid);
    // Copies of the groups holding any of the phones, with copies of those
    // phones only; groups left empty are dropped. The caller owns the result.
    QList<GroupInfo *> copyGroupsWith(const QStringList &uuids);
    // Logout: drops every group and phone and the storage phone.
    void clear();

    // A phone's device-type question goes out once while no answer is
    // known or on its way: false when one is already on its way (model's
    // thread only).
    bool beginDeviceTypeQuery(const QString &uuid);
    // Any thread: the reply reaches the records on the model's thread; a
    // reply that is no number lets a later query ask again.
    void endDeviceTypeQuery(const QString &uuid, const QString &reply);

    QList<PackageInfo> packageList() const;
    PackageInfo getPackageInfo(const QString &module) const;
    QString customizedIcon(const QString &package_type) const;

    // The phone of the storage group "-1", kept apart from the groups.
    ItemInfo *storagePhone = nullptr;
    bool initialized = false;

signals:
    void sigReloadConfig(const QString &strData, bool bInit);
    void sigReloadPackage(const QString &strData);
    void sigAskRemoteAssistance(const QString &strUuid);
    void sigInitFinished();
    void sigDeviceTypeReceive(const QString &strUuid, int nDeviceType);
    QString sigGetDeviceInfos();

public slots:
    void onReloadConfig(const QString &strData, bool bInit);
    void onReloadPackage(const QString &strData);
    QString onGetDeviceInfos();

private:
    PhoneManager();
    GroupInfo *firstGroupWithLocked(const QString &groupid) const;
    void mergeList(std::shared_ptr<const DeviceListSnapshot> list);
    void rebuildIndexLocked();
    // Whether the uuid index holds one entry per phone of the groups.
    bool indexCoversLocked() const;
    ItemInfo *firstAskingAssistance() const;

    QList<GroupInfo *> m_groups;
    QList<PackageInfo> m_packages;
    QString m_currentUuid;
    QHash<QString, ItemInfo *> m_uuidIndex;
    QSet<QString> m_deviceTypeAsked;
    // The last device list merged, as read.
    std::shared_ptr<const DeviceListSnapshot> m_lastList;
    std::shared_ptr<const DeviceListReply> m_lastReply;
    mutable QMutex m_mutex;
};
