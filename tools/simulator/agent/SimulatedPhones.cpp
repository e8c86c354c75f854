#include "SimulatedPhones.h"

#include "PhoneScreenRenderer.h"
#include "SimulatorData.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// The device type a package decides, -1 when it leaves it to the phone.
int packageDeviceType(const QJsonArray &modules, const QString &module)
{
    for (const QJsonValue &value : modules) {
        const QJsonObject package = value.toObject();
        if (package.value(QLatin1String("module")).toString() != module)
            continue;
        bool ok = false;
        const int guestId = package.value(QLatin1String("guest_id")).toString().toInt(&ok);
        if (!ok || guestId < 0)
            return -1;
        return guestId >= 1 ? 1 : 0;
    }
    return -1;
}

// "<word> <decimal>": the number, or false.
bool numberAfter(const QByteArray &line, const QByteArray &word, int *value)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() != 2 || words.at(0) != word)
        return false;
    bool ok = false;
    *value = words.at(1).toInt(&ok);
    return ok;
}
} // namespace

QList<SimulatedPhone::Resolution> SimulatedPhone::offeredResolutions()
{
    return {
        {0, kSimulatedPhoneSize.width(), kSimulatedPhoneSize.height(), QStringLiteral("720 x 1280 (320 dpi)")},
        {1, 1080, 1920, QStringLiteral("1080 x 1920 (480 dpi)")},
        {2, 540, 960, QStringLiteral("540 x 960 (240 dpi)")},
    };
}

void SimulatedPhones::load(const SimulatorData &data)
{
    QHash<QString, SimulatedPhone> phones;
    for (const SimulatorData::Group &group : data.groups()) {
        for (const QJsonObject &listed : group.phones) {
            SimulatedPhone phone;
            phone.uuid = listed.value(QLatin1String("guestuuid")).toString();
            const QJsonObject agent = data.agentOf(phone.uuid);
            const int decided = packageDeviceType(data.moduleList(), listed.value(QLatin1String("module")).toString());
            phone.deviceType = decided >= 0 ? decided : agent.value(QLatin1String("devicetype")).toInt(1);
            phone.version = agent.value(QLatin1String("version")).toInt(SimulatedPhone::kNewestVersion);
            phones.insert(phone.uuid, phone);
        }
    }
    QMutexLocker lock(&m_mutex);
    m_phones = phones;
}

SimulatedPhone SimulatedPhones::phone(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_phones.constFind(uuid);
    if (found != m_phones.constEnd())
        return *found;
    SimulatedPhone unknown;
    unknown.uuid = uuid;
    return unknown;
}

void SimulatedPhones::applyHostCommand(const QString &uuid, const QByteArray &line)
{
    int value = 0;
    QMutexLocker lock(&m_mutex);
    const auto found = m_phones.find(uuid);
    if (found == m_phones.end())
        return;
    SimulatedPhone &phone = *found;
    if (numberAfter(line, "change_plugins", &value)) {
        phone.pluginMask = value & 3;
    } else if (numberAfter(line, "set_su", &value)) {
        phone.rootOn = value != 0;
    } else if (numberAfter(line, "set_audio_s2m", &value)) {
        phone.audioS2m = value != 0;
    } else if (const QList<QByteArray> words = line.simplified().split(' ');
               words.size() == 3 && words.at(0) == "set_gps") {
        bool latitudeOk = false;
        bool longitudeOk = false;
        words.at(1).toDouble(&latitudeOk);
        words.at(2).toDouble(&longitudeOk);
        if (latitudeOk && longitudeOk) {
            phone.latitude = QString::fromLatin1(words.at(1));
            phone.longitude = QString::fromLatin1(words.at(2));
        }
    } else if (numberAfter(line, "set_resolution", &value)) {
        for (const SimulatedPhone::Resolution &offered : qAsConst(phone.resolutions)) {
            if (offered.mode == value)
                phone.resolutionMode = value;
        }
    }
}
