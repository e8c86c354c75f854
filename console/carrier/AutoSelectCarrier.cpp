/*
 * Drives a measurement as a chain of events on the GUI thread. startTest clears the old results,
 * picks a phone and asks it for its version; the reply arrives through sigGetVersionNumber in
 * onGetVersionNumber, which chooses the mode and starts carrier 0. Each round trip then comes back
 * to onTestFinished, which collects samples, moves on to the next carrier and, after the last one,
 * stores the preferred carrier. m_samples and m_failedRuns carry the state between these steps.
 * Where a step returns early, the chain ends and the timer's next tick begins a new one, unless a
 * shorter retry was set.
 */
#include "carrier/AutoSelectCarrier.h"

#include "carrier/CarrierEvaluation.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/PhoneModelPeers.h"
#include "phone_model/UserManager.h"
#include "shell/Rand15.h"
#include "util/OwnerThread.h"
#include "util/SharedHelpers.h"
#include "windowlink/ClientManager.h"

#include <QCoreApplication>

namespace {
AutoSelectCarrier *s_instance = nullptr;
constexpr int kTestInterval = 7200000;
constexpr int kSamplesPerCarrier = 100;

// Text that is not a number counts as version 0, which does not select the dedicated channel;
// blanks around the number are allowed.
int versionOf(const QString &reply)
{
    bool ok = false;
    const int version = reply.trimmed().toInt(&ok, 10);
    return ok ? version : 0;
}
} // namespace

AutoSelectCarrier *AutoSelectCarrier::getInstance()
{
    if (!s_instance)
        s_instance = new AutoSelectCarrier;
    return s_instance;
}

AutoSelectCarrier *AutoSelectCarrier::getInstanceIfAny()
{
    return s_instance;
}

void AutoSelectCarrier::release()
{
    delete s_instance;
    s_instance = nullptr;
}

AutoSelectCarrier::AutoSelectCarrier()
{
    m_testTimer.setInterval(kTestInterval);
    m_testTimer.setSingleShot(false);
    connect(&m_testTimer, &QTimer::timeout, this, &AutoSelectCarrier::onTimeoutTest);
    connect(this, &AutoSelectCarrier::sigGetVersionNumber, this, &AutoSelectCarrier::onGetVersionNumber);
    m_testTimer.start();
}

AutoSelectCarrier::~AutoSelectCarrier()
{
    // All tests are told to stop before the first wait, so they wind down side by side. They must
    // have ended before this object goes, because their window probe points back to it.
    const QList<PingSpeedTest *> tests = findChildren<PingSpeedTest *>();
    for (PingSpeedTest *test : tests)
        test->requestStop();
    for (PingSpeedTest *test : tests)
        test->wait();
}

QList<int> AutoSelectCarrier::samples(int carrier) const
{
    return carrier >= 0 && carrier < 4 ? m_samples[carrier] : QList<int>();
}

void AutoSelectCarrier::retest()
{
    if (m_testTimer.isActive())
        m_testTimer.stop();
    startTest();
    // Starting the timer anew puts the next tick a full interval after this measurement.
    m_testTimer.start();
}

void AutoSelectCarrier::onTimeoutTest()
{
    startTest();
}

ItemInfo *AutoSelectCarrier::pickRandomNormalPhone(const QList<ItemInfo *> &phones, const std::function<int()> &draw)
{
    const int n = phones.size();
    for (int i = 0; i < 2 * n; ++i) {
        // With 4 phones a draw of 16384 gives 65536 / 32767 = 2, and a draw of 32767 gives 4,
        // which is past the end. The product is 64 bits wide so that a long list cannot overflow
        // it. An empty list never enters the loop.
        const int index = int(qint64(draw()) * n / Rand15::Max);
        if (index >= n)
            return nullptr;
        if (phones.at(index)->status == 0)
            return phones.at(index);
    }
    return nullptr;
}

void AutoSelectCarrier::startTest()
{
    for (QList<int> &samples : m_samples)
        samples.clear();
    m_failedRuns = 0;

    QList<ItemInfo *> phones;
    for (GroupInfo *group : PhoneManager::getInstance()->groupList())
        phones += group->phones;
    Rand15 generator;
    ItemInfo *phone = pickRandomNormalPhone(phones, [&generator] {
        generator.seed(quint32(getTimestamp(3)));
        return generator.next();
    });
    if (!phone)
        return;

    // Copied, because the phone's record may be gone by the time the reply arrives.
    const QString uuid = phone->guestuuid;
    PhoneModelPeers::instance()->sendHostCommand(
        uuid, phone->getIp(), phone->getPort(), QStringLiteral("get_version_number"), false,
        [uuid](const QString &reply) {
            const int version = versionOf(reply);
            // The reply comes on a worker thread.
            onGuiThread([uuid, version] {
                // Looks the instance up again instead of capturing this: release() may have run
                // between the request and the reply.
                if (AutoSelectCarrier *carrier = getInstanceIfAny())
                    emit carrier->sigGetVersionNumber(uuid, version);
            });
        });
}

// A probe that was set takes precedence; without a ClientManager no window counts as open.
// PingSpeedTest also calls this, from its own thread.
bool AutoSelectCarrier::windowOpen(const QString &uuid) const
{
    if (m_windowOpen)
        return m_windowOpen(uuid);
    ClientManager *link = ClientManager::getInstanceIfAny();
    return link && link->isClientConnected(uuid);
}

void AutoSelectCarrier::onGetVersionNumber(const QString &strUuid, int nVersion)
{
    ItemInfo *phone = PhoneManager::getInstance()->findItem(strUuid);
    if (!phone)
        return;
    if (nVersion > SpeedTestChannelVersion)
        m_mode = 1;
    // The phone window holds the phone's only ping channel of the old kind.
    if (m_mode == 0 && windowOpen(strUuid)) {
        // The retry goes through startTest and so draws a phone again, which may be a different
        // one.
        QTimer::singleShot(m_retryDelay, Qt::CoarseTimer, this, &AutoSelectCarrier::onTimeoutTest);
        return;
    }
    startSpeedTest(*phone, 0, m_mode);
}

void AutoSelectCarrier::startSpeedTest(const ItemInfo &phone, int carrier, int mode)
{
    auto *test = new PingSpeedTest(CarrierTarget::of(phone), carrier, mode, UserManager::getInstance()->accesstoken,
                                   this);
    // The timings, clock and probe must be in place before start(), since run() reads them without
    // a lock.
    test->setTimings(m_timings);
    test->setClock(m_clock);
    test->setWindowProbe([this](const QString &uuid) { return windowOpen(uuid); });
    // The signal is emitted on the test's thread; the queued connection brings it to the GUI
    // thread, where m_samples is used without a lock.
    connect(test, &PingSpeedTest::sig_testFinished, this, &AutoSelectCarrier::onTestFinished,
            Qt::QueuedConnection);
    connect(test, &QThread::finished, test, &QObject::deleteLater);
    test->start();
}

void AutoSelectCarrier::onTestFinished(const QString &strUuid, int nCarrier, int nMode, int nTime)
{
    ItemInfo *phone = PhoneManager::getInstance()->findItem(strUuid);
    // The phone may have been removed while the test ran; its results are then dropped.
    if (!phone || nCarrier < 0 || nCarrier > 3)
        return;
    if (nTime < 0) {
        // A failed run discards what this carrier had collected, so its next run starts from zero.
        m_samples[nCarrier].clear();
        // A carrier that keeps refusing would otherwise be dialled again and
        // again without pause.
        if (++m_failedRuns < MaxFailedRuns)
            startSpeedTest(*phone, nCarrier, nMode);
        return;
    }
    m_failedRuns = 0;
    m_samples[nCarrier].append(nTime);
    if (nCarrier < 3) {
        // The 100th sample starts the next carrier. A run that ends earlier without reporting a
        // failure is not continued from here.
        if (m_samples[nCarrier].size() >= kSamplesPerCarrier) {
            m_samples[nCarrier + 1].clear();
            startSpeedTest(*phone, nCarrier + 1, nMode);
        }
        return;
    }
    if (m_samples[3].size() < kSamplesPerCarrier)
        return;

    m_preferred = -1;
    // All four lists are filled by now, as a carrier is started only once the one before it has
    // its 100 samples.
    m_preferred = CarrierEvaluation::preferredCarrier(m_samples);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::preferred_carrier, m_preferred);
}
