/*
 * Keeps one phone's record: its server fields, the address in use, its selection and its wait
 * countdown. Server fields are overwritten as a block, while view state stays with the record.
 * setWaitingStatus sets state and countdown and starts a one-second timer, whose ticks count down
 * and signal the views each time. The device type comes from the package list if that settles it,
 * else from the phone, whose reply returns through PhoneManager's broadcast signal.
 */
#include "phone_model/ItemInfo.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/PhoneModelPeers.h"
#include "phone_model/UserManager.h"

#include <QMutexLocker>
#include <QPointer>

namespace {
// Changed only on the GUI thread.
int s_selectedCount = 0;
// Both the resting value and the floor: below zero the countdown runs on to -60, then the timer
// stops.
constexpr int kIdleCountdown = -60;
} // namespace

ItemInfo::ItemInfo()
{
    waitTimer.setInterval(1000);
    waitTimer.setSingleShot(false);
    connect(&waitTimer, &QTimer::timeout, this, &ItemInfo::onWaitTick);
    connect(PhoneManager::getInstance(), &PhoneManager::sigDeviceTypeReceive, this,
            &ItemInfo::onDeceiveTypeReceived);
}

ItemInfo::ItemInfo(const ItemInfo *other)
    : ItemInfo()
{
    copyServerFields(other);
    // copyServerFields leaves the device type out, so a fresh copy has to take it here.
    deviceType = other->deviceType;
}

void ItemInfo::updateFrom(const ItemInfo *other)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    copyServerFields(other);
}

void ItemInfo::copyServerFields(const ItemInfo *other)
{
    // Assigns the PhoneServerFields base alone; the QObject part cannot be copied.
    static_cast<PhoneServerFields &>(*this) = *other;
    runningScript = other->runningScript;
    previewFailures = other->previewFailures;
    badgeNumber = other->badgeNumber;
}

int ItemInfo::carrier() const
{
    RodeConfig *config = RodeConfig::getInstance();
    bool ok = false;
    const int chosen = config->getRodeConfig(ConfigKeys::Preference::networkOperator).toInt(&ok);
    // A choice of -1, or one that is no number, passes on to the preferred carrier and then to the
    // account's default.
    if (ok && chosen != -1)
        return chosen;
    const int preferred = config->getRodeConfig(ConfigKeys::Preference::preferred_carrier).toInt(&ok);
    return ok ? preferred : UserManager::getInstance()->defaultWan;
}

QString ItemInfo::getIp() const
{
    if (!UserManager::getInstance()->newWan)
        return ip;
    const int chosen = carrier();
    // Carriers count from 1 and the array from 0: carrier 2 reads wan_ip[1]. Other values fall
    // back to the plain address.
    if (chosen >= 1 && chosen <= 3)
        return wan_ip[chosen - 1];
    return ip;
}

int ItemInfo::getPort() const
{
    if (!UserManager::getInstance()->newWan)
        return port;
    return carrier() > 0 ? wan_port : port;
}

void ItemInfo::setSelected(bool isSelected, bool makeCurrent)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    // Only a real change counts, so selecting a phone twice adds one.
    if (isSelected && !selected)
        ++s_selectedCount;
    else if (!isSelected && selected)
        --s_selectedCount;
    selected = isSelected;
    if (isSelected && makeCurrent)
        PhoneManager::getInstance()->setCurrentUuid(guestuuid);
}

int ItemInfo::selectedCount()
{
    return s_selectedCount;
}

void ItemInfo::setPreviewImage(const QImage &image)
{
    QMutexLocker lock(&mutex);
    m_previewImage = image;
}

QImage ItemInfo::previewImage() const
{
    QMutexLocker lock(&mutex);
    return m_previewImage;
}

int ItemInfo::waitSeconds(int state)
{
    switch (state) {
    case 0:
        return 10;
    case 1:
        return 30;
    case 2:
        return 25;
    case 3:
        return 30;
    case 4:
        return 60;
    default:
        return state < 0 ? kIdleCountdown : -1;
    }
}

void ItemInfo::setWaitingStatus(int state)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    waitState = state;
    // States above 4 keep the countdown that is already running.
    if (state <= 4)
        waitCountdown = waitSeconds(state);
    {
        // The tile shows no stale picture while the phone is busy.
        QMutexLocker lock(&mutex);
        m_previewImage = QImage();
    }
    onUpdateWaitingStatus();
}

void ItemInfo::onUpdateWaitingStatus()
{
    // Stopping first gives a new state a full second before its first tick.
    if (waitTimer.isActive())
        waitTimer.stop();
    if (waitState >= 0)
        waitTimer.start();
}

void ItemInfo::onWaitTick()
{
    const int c = waitCountdown;
    if (c > 0) {
        waitCountdown = c - 1;
    } else {
        // The state ends one tick after zero. State 0 starts at 10, reaches 0 on tick 10, goes
        // idle on tick 11, reaches -60 on tick 70 and stops the timer on tick 71.
        waitState = -1;
        if (c >= kIdleCountdown + 1)
            waitCountdown = c - 1;
        else
            waitTimer.stop();
    }
    emit onWaitTimeout();
}

void ItemInfo::onDeceiveTypeReceived(const QString &strUuid, int nDeviceType)
{
    // Every record hears every answer and picks out its own.
    if (strUuid == guestuuid)
        deviceType = nDeviceType;
}

void ItemInfo::queryDeviceType()
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    const PackageInfo package = PhoneManager::getInstance()->getPackageInfo(module);
    // An unknown module yields guest_id -1, which settles nothing, so the phone itself is asked
    // below.
    if (package.guest_id >= 1) {
        deviceType = 1;
        return;
    }
    if (package.guest_id == 0) {
        deviceType = 0;
        return;
    }
    // Asked once: not again while the answer is known or on its way.
    if (deviceType != -1 || !PhoneManager::getInstance()->beginDeviceTypeQuery(guestuuid))
        return;
    // The reply handler holds the uuid and not the record, which may be deleted before the answer
    // comes.
    const QString uuid = guestuuid;
    // The record's own address, not the carrier choice: the phone answers on both.
    PhoneModelPeers::instance()->sendHostCommand(uuid, ip, port, QStringLiteral("get_device_type"), false,
                                                 [uuid](const QString &reply) {
                                                     PhoneManager::getInstance()->endDeviceTypeQuery(uuid, reply);
                                                 });
}

void ItemInfo::queryStatusNow()
{
    if (guestuuid.isEmpty())
        return;
    PhoneModelPeers::instance()->queryStatusNow(guestuuid.toLocal8Bit(), getIp().toLocal8Bit(), getPort());
}
