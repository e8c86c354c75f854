#pragma once

// What the window-link tests share: a phone model with a storage phone and
// p1..p3, bus services that answer like the console's pages, and stand-ins
// for the ADB relay, the window arrangement and the sync fan-out.

#include "FakePhoneWindow.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "platform/ProcessControl.h"
#include "shell/PhoneWindowProcesses.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SyncFanOut.h"
#include "windowlink/SynchronizerManager.h"
#include "windowlink/WindowLinkPeers.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QtTest>

#include <atomic>
#include <memory>

namespace windowlinktest {

inline QJsonObject phone(const QString &uuid, int feature = 0)
{
    return QJsonObject{{"guestuuid", uuid}, {"ip", "10.0.0.1"},      {"port", "5000"},
                       {"nametag", uuid},   {"feature", QString::number(feature)}, {"currenttime", "1700000000"}};
}

inline QJsonObject group(const QString &id, const QJsonArray &phones)
{
    return QJsonObject{{"groupid", id}, {"groupname", id}, {"isdefault", id == "1" ? "1" : "0"}, {"list", phones}};
}

// The storage phone, p1..p3 and the further phones asked for.
inline void loadPhones(const QStringList &more = QStringList())
{
    QJsonArray phones{phone("p1", 7), phone("p2", 9), phone("p3")};
    for (const QString &uuid : more)
        phones.append(phone(uuid));
    const QJsonArray groups{group("-1", {phone("store")}), group("1", phones)};
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
}

// Ends the window link and what it left behind: its managers, the phone
// model and the windows it recorded.
inline void releaseWindowLink()
{
    ClientManager::release();
    SynchronizerManager::release();
    PhoneManager::getInstance()->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (qint64 pid : PhoneWindowProcesses::instance()->pids())
        PhoneWindowProcesses::instance()->remove(pid);
}

// A fake window connected to the console's servers with the given suffix,
// registered with "getinitparam" unless asked not to, once the console has
// filed its push channel; null when any of it failed.
inline std::unique_ptr<FakePhoneWindow> openWindow(const QString &suffix, const QString &uuid, bool registerIt = true)
{
    auto window = std::make_unique<FakePhoneWindow>(suffix, uuid);
    if (!window->isConnected())
        return nullptr;
    if (registerIt) {
        window->sendRequest(QStringLiteral("getinitparam##%1##%2").arg(uuid).arg(QCoreApplication::applicationPid()));
        if (!QTest::qWaitFor([&] { return window->answers().size() == 1; }, TestWaits::reply))
            return nullptr;
    }
    if (!QTest::qWaitFor([&] { return ClientManager::getInstance()->hasPushChannel(uuid); }, TestWaits::channelLinked))
        return nullptr;
    return window;
}

class FakeLinkPeers : public WindowLinkPeers
{
public:
    int enableSingleAdb(const QString &uuid) override { return uuid == "p1" ? 5555 : 0; }
    int getAdbPort(const QString &uuid) override { return uuid == "p1" ? 5555 : 0; }
    void disableSingleAdb(const QString &uuid) override { disabled << uuid; }
    void arrangeWindows() override { ++arranged; }
    void stopAllPreviews() override { ++previewStops; }

    QStringList disabled;
    int arranged = 0;
    int previewStops = 0;
};

class FakeFanOut : public SyncFanOut
{
public:
    FakeFanOut() { clock.start(); }
    QStringList syncUuidList() const override { return channels; }
    bool addSyncDevice(const QString &uuid, const QString &token, const QString &ip, int port) override
    {
        added << QStringList{uuid, token, ip, QString::number(port)};
        addedAt << clock.elapsed();
        if (!channels.contains(uuid))
            channels << uuid;
        return true;
    }
    bool removeSyncDevice(const QString &uuid) override
    {
        removed << uuid;
        return channels.removeAll(uuid) > 0;
    }
    void removeAllSyncDevices() override
    {
        ++removeAllCalls;
        channels.clear();
    }
    void slotSyncCommand(const QString &type, const QString &command) override
    {
        QMutexLocker lock(&mutex);
        records << QStringList{type, command};
    }
    QList<QStringList> recordsSoFar()
    {
        QMutexLocker lock(&mutex);
        return records;
    }

    QStringList channels;
    QList<QStringList> added;
    // When each was added, on clock.
    QList<qint64> addedAt;
    QElapsedTimer clock;
    QStringList removed;
    int removeAllCalls = 0;
    QMutex mutex;
    QList<QStringList> records;
};

// Processes as the console would see them: ids listed as alive run the phone
// window program; terminations are recorded, never carried out.
class FakeProcesses : public ProcessControl
{
public:
    QString executablePath(qint64 pid) const override
    {
        QMutexLocker lock(&mutex);
        return alive.contains(pid) ? QStringLiteral("/opt/app/Ziroza") : QString();
    }
    bool terminate(qint64 pid) override
    {
        QMutexLocker lock(&mutex);
        terminated << pid;
        return true;
    }
    void setAlive(qint64 pid, bool on)
    {
        QMutexLocker lock(&mutex);
        if (on)
            alive.insert(pid);
        else
            alive.remove(pid);
    }
    QList<qint64> terminatedSoFar() const
    {
        QMutexLocker lock(&mutex);
        return terminated;
    }

    mutable QMutex mutex;
    QSet<qint64> alive;
    QList<qint64> terminated;
};

} // namespace windowlinktest
