/*
 * Keeps the facts of each phone by its id and changes them as shell lines come in. load builds the
 * whole set from the simulator's data; applyHostCommand and applyGuestCommand then edit the stored
 * phones, while phone hands out copies, so a caller sees a change only by asking again. Commands
 * for an id that was not loaded do nothing. m_mutex guards the map, and the methods of
 * SimulatedPhone itself take no lock.
 */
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
        // An id of "0" gives type 0 and "2" gives type 1; "-1", an empty text or a non-number
        // leaves the choice to the phone. The first package with the module's name decides.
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
    // The label of mode 0 is fixed text while its size comes from kSimulatedPhoneSize, so the two
    // must be changed together.
    return {
        {0, kSimulatedPhoneSize.width(), kSimulatedPhoneSize.height(), QStringLiteral("720 x 1280 (320 dpi)")},
        {1, 1080, 1920, QStringLiteral("1080 x 1920 (480 dpi)")},
        {2, 540, 960, QStringLiteral("540 x 960 (240 dpi)")},
    };
}

QSize SimulatedPhone::screenSize() const
{
    for (const Resolution &resolution : resolutions) {
        if (resolution.mode == resolutionMode)
            return QSize(resolution.width, resolution.height);
    }
    // When no entry has the current mode, the first one offered counts, and with an empty list the
    // default size.
    return resolutions.isEmpty() ? kSimulatedPhoneSize : QSize(resolutions.first().width, resolutions.first().height);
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
            // The package decides first, then the agent's own "devicetype", and 1 when neither
            // says anything.
            phone.deviceType = decided >= 0 ? decided : agent.value(QLatin1String("devicetype")).toInt(1);
            phone.version = agent.value(QLatin1String("version")).toInt(SimulatedPhone::kNewestVersion);
            const QString app = agent.value(QLatin1String("app")).toString();
            if (!app.isEmpty())
                phone.foregroundApp = app.toUtf8();
            phone.orientation = agent.value(QLatin1String("orientation")).toInt(0);
            phone.forcedDownloadsOnly = agent.value(QLatin1String("forceddownloads")).toBool(false);
            phone.userApps = SimulatedPhone::demoApps(phone.uuid);
            // Needs uuid to be set already, since the identities are made from its last
            // characters.
            phone.setFirstIdentities();
            phones.insert(phone.uuid, phone);
        }
    }
    // The new set is built without the lock and swapped in whole, so readers see either the old
    // phones or the new ones. Settings changed by commands since the last load are lost.
    QMutexLocker lock(&m_mutex);
    m_phones = phones;
}

SimulatedPhone SimulatedPhones::phone(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_phones.constFind(uuid);
    if (found != m_phones.constEnd())
        return *found;
    // An unknown id gets a default phone with identities of its own, which is not stored.
    SimulatedPhone unknown;
    unknown.uuid = uuid;
    unknown.setFirstIdentities();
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
    // A profile command is dealt with inside changeProfile, even when its slot is refused; true
    // only ends the chain here.
    if (phone.changeProfile(line)) {
    } else if (numberAfter(line, "change_plugins", &value)) {
        if (value >= 0)
            phone.pluginMask = value;
    } else if (numberAfter(line, "set_su", &value)) {
        phone.rootOn = value != 0;
    } else if (numberAfter(line, "set_audio_s2m", &value)) {
        phone.audioS2m = value != 0;
    } else if (numberAfter(line, "set_scale", &value)) {
        // Values outside 0 to 4 leave the quality as it was.
        if (value >= 0 && value <= 4)
            phone.pictureQuality = value;
    } else if (const QList<QByteArray> words = line.simplified().split(' ');
               words.size() == 3 && words.at(0) == "set_gps") {
        bool latitudeOk = false;
        bool longitudeOk = false;
        words.at(1).toDouble(&latitudeOk);
        words.at(2).toDouble(&longitudeOk);
        // Both numbers must parse, or neither is taken. They are kept as the text that came, so
        // "48.20" does not turn into "48.2".
        if (latitudeOk && longitudeOk) {
            phone.latitude = QString::fromLatin1(words.at(1));
            phone.longitude = QString::fromLatin1(words.at(2));
        }
    } else if (numberAfter(line, "set_resolution", &value)) {
        for (const SimulatedPhone::Resolution &offered : qAsConst(phone.resolutions)) {
            // Only a mode the phone offers is accepted: with modes 0 to 2, "set_resolution 7"
            // changes nothing.
            if (offered.mode == value)
                phone.resolutionMode = value;
        }
    }
}

namespace {
SimulatedPhone::Identity madeIdentity(const QString &uuid, int number, const QString &model)
{
    // For an id ending in "ab12" and number 10 this gives "SIM-ab12 v10", "8600000ab120010" and
    // "a1d0ab120000000a": the second text has the number in decimal, the third in hexadecimal. A
    // given model replaces only the first.
    const QString tail = uuid.right(4);
    return {model.isEmpty() ? QStringLiteral("SIM-%1 v%2").arg(tail).arg(number) : model,
            QStringLiteral("8600000%1%2").arg(tail).arg(number, 4, 10, QLatin1Char('0')),
            QStringLiteral("a1d0%1%2").arg(tail).arg(number, 8, 16, QLatin1Char('0'))};
}
} // namespace

void SimulatedPhone::setFirstIdentities()
{
    identities.clear();
    // Leaves numbers 3, 2, 1, 0 in the list, newest first, and identitiesMade at 4, the next
    // number to use.
    for (identitiesMade = 0; identitiesMade < 4; ++identitiesMade)
        identities.prepend(madeIdentity(uuid, identitiesMade, QString()));
}

// The front of the list is the current identity. Without an argument a new one is made; with a
// slot, an earlier one is brought back. False means that the line is no profile command and the
// caller should try others.
bool SimulatedPhone::changeProfile(const QByteArray &line)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray word = words.value(0);
    Identity next;
    if (word == "change_profile" && words.size() == 1) {
        next = madeIdentity(uuid, identitiesMade++, QString());
    } else if (word == "change_profile" && words.size() == 2) {
        bool ok = false;
        const int slot = words.at(1).toInt(&ok);
        // Slot 0 is already current, so it is refused like a slot past the end; the line still
        // counts as handled.
        if (!ok || slot < 1 || slot >= identities.size())
            return true;
        // Moves the entry, not a copy: from 3, 2, 1, 0, slot 2 gives 1, 3, 2, 0.
        next = identities.takeAt(slot);
    } else if (word == "change_profile_ex" && words.size() == 2) {
        // Keeps what stands before the first "::". The line was split at spaces, so a model with a
        // space in it has too many words and does not get here.
        const QString model = QString::fromUtf8(words.at(1)).section(QStringLiteral("::"), 0, 0);
        next = madeIdentity(uuid, identitiesMade++, model);
    } else {
        return false;
    }
    identities.prepend(next);
    // The oldest identities drop off the end. Their numbers are not used again, since
    // identitiesMade only counts up between resets.
    while (identities.size() > kIdentitiesKept)
        identities.removeLast();
    return true;
}

QList<SimulatedPhone::App> SimulatedPhone::demoApps(const QString &uuid)
{
    const QList<App> all {
        {"com.example.game", "Example Game", "3.1.0", "310"},
        {"com.example.shop", "Example Shop", "1.8.2", "182"},
        {"com.example.notes", "Notes", "2.0", "20"},
        {"com.example.music", "Music", "5.2", "52"},
    };
    if (uuid.isEmpty())
        return all.mid(0, 3);
    // Every phone has the game; the others come and go with the id.
    QList<App> apps {all.first()};
    const uint seed = qHash(uuid);
    for (int i = 1; i < all.size(); ++i) {
        // Bits 1 to 3 of the hash choose the other apps: a seed ending in binary 1010 adds the
        // shop and the music app but not the notes.
        if (seed & (1u << i))
            apps << all.at(i);
    }
    return apps;
}

namespace {
// The app a package file installs: "com.example.chess.apk" installs
// com.example.chess; a name that is no package becomes "com.upload.<name>".
SimulatedPhone::App appOfFile(const QByteArray &file)
{
    QByteArray base = file;
    const int dot = base.lastIndexOf('.');
    if (dot > 0)
        base = base.left(dot);
    QByteArray name;
    for (const char c : base.toLower()) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_')
            name += c;
    }
    // The test for a dot comes first, so name.at(0) is not read from an empty name. "Chess
    // Game.apk" becomes com.upload.chessgame, and "2048.v1.apk", which starts with a digit,
    // becomes com.upload.2048_v1.
    if (!name.contains('.') || !(name.at(0) >= 'a' && name.at(0) <= 'z') || name.contains(".."))
        name = "com.upload." + name.replace('.', '_');
    return {name, base, "1.0", "1"};
}

// The file of an install line: what follows "/sdcard/Upload/" up to the closing quote.
QByteArray uploadedFile(const QByteArray &command)
{
    const QByteArray marker = "/sdcard/Upload/";
    const int at = command.indexOf(marker);
    if (at < 0)
        return QByteArray();
    QByteArray file;
    for (int i = at + marker.size(); i < command.size() && command.at(i) != '"'; ++i) {
        // A backslash is dropped and the character after it taken as it is, so an escaped quote
        // does not end the name.
        if (command.at(i) == '\\' && i + 1 < command.size())
            ++i;
        file += command.at(i);
    }
    return file;
}
} // namespace

void SimulatedPhones::setMicrophoneOpen(const QString &uuid, bool open)
{
    QMutexLocker lock(&m_mutex);
    auto found = m_phones.find(uuid);
    // Sets the flag of a loaded phone only; the one SimulatedPhoneChannels keeps for its screen is
    // separate.
    if (found != m_phones.end())
        found->microphoneOpen = open;
}

void SimulatedPhones::applyGuestCommand(const QString &uuid, const QByteArray &line)
{
    QMutexLocker lock(&m_mutex);
    auto found = m_phones.find(uuid);
    if (found == m_phones.end())
        return;
    QList<SimulatedPhone::App> &apps = found->userApps;
    const QByteArray command = line.trimmed();
    const QList<QByteArray> words = command.split(' ');
    if (words.value(0) == "pm" && words.value(1) == "uninstall") {
        // The name must be the third word. value() gives an empty text when it is absent, and then
        // no app matches.
        const QByteArray name = words.value(2);
        for (int i = 0; i < apps.size(); ++i) {
            if (apps.at(i).name == name) {
                apps.removeAt(i);
                break;
            }
        }
        return;
    }
    const bool install = command.contains("download.intent.action.PELKOR_INSTALL")
        || command.contains("XapkInstallActivity");
    const QByteArray file = install ? uploadedFile(command) : QByteArray();
    if (file.isEmpty())
        return;
    const SimulatedPhone::App app = appOfFile(file);
    for (const SimulatedPhone::App &known : apps) {
        // Installing an app again keeps the existing entry with its version, so a name is not
        // listed twice.
        if (known.name == app.name)
            return;
    }
    apps << app;
}
