/*
 * Asks a phone for its state at startup and reports each answer as a signal. run() starts a new
 * generation on the object's own thread: the device type comes first, since it decides the
 * property names, then audio, four guest properties and the resolutions. Replies pass through
 * later(), which returns them to that thread and drops those of an outdated generation. Unusable
 * guest replies go through retry() and are asked for again. The roads are handed in as functions,
 * so the logic does not depend on the real channels.
 */
#include "common/StartupQueries.h"

#include "channels/ConfigService.h"
#include "channels/GuestCommands.h"
#include "media/AudioService.h"
#include "startup/PhoneGlobals.h"
#include "util/BoundedCall.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace {
const char kIncomplete[] = "Not receive complete result";
constexpr int kAudioCallMs = 3000;

// Replies may carry a terminating zero and line ends; without this cut the number conversions
// would fail on them.
QByteArray replyText(const QByteArray &reply)
{
    const int zero = reply.indexOf('\0');
    return (zero >= 0 ? reply.left(zero) : reply).trimmed();
}

StartupQueries::Roads windowRoads()
{
    StartupQueries::Roads roads;
    roads.host = [](const QByteArray &command, StartupQueries::ReplyHandler handler) {
        return sendHostCmd(command.constData(), handler, false);
    };
    roads.guest = [](const QByteArray &command, StartupQueries::ReplyHandler handler) {
        return sendGuestCmd(command.constData(), handler, false);
    };
    roads.resolutionMode = [](std::function<void(const QJsonValue &)> handler) {
        return ConfigService::getInstance()->getConfig(QStringLiteral("status"), QStringLiteral("resolution_mode"),
                                                       handler);
    };
    roads.restartAudio = [] {
        AudioService *audio = AudioService::instance();
        // The service is restarted on its own thread, and the call is given kAudioCallMs as its
        // limit.
        return runOnThreadBounded(audio, [audio] { audio->restartService(); }, kAudioCallMs);
    };
    return roads;
}
} // namespace

StartupQueries::StartupQueries(const Roads &roads, QObject *parent)
    : QObject(parent)
    , m_roads(roads)
{
}

StartupQueries::~StartupQueries() = default;

StartupQueries *StartupQueries::instance()
{
    // Created once, on first use, and not deleted by this code. The object has no parent, because
    // Qt cannot move an object with a parent to another thread.
    static StartupQueries *queries = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("StartupQueries"));
        auto *object = new StartupQueries(windowRoads());
        object->moveToThread(thread);
        thread->start();
        return object;
    }();
    return queries;
}

QByteArray StartupQueries::propertyQuery(int deviceType, const char *name)
{
    // Type 1 asks for "getprop sys.orientation", other types for "getprop ro.orientation".
    return QByteArray("getprop ") + (deviceType == 1 ? "sys." : "ro.") + name;
}

int StartupQueries::orientationFromReply(const QByteArray &reply, bool *ok)
{
    bool parsed = false;
    const QByteArray text = replyText(reply);
    const int value = text.isEmpty() ? 0 : text.toInt(&parsed, 10);
    // Accepts quarter turns as well as degrees: "3" and "270" both give 3. "45" or an empty reply
    // leaves -1, which reports ok as false and returns 0, so callers must look at ok to tell that
    // from an upright phone.
    int quarterTurns = -1;
    if (parsed && value >= 0 && value <= 3)
        quarterTurns = value;
    else if (parsed && (value == 90 || value == 180 || value == 270))
        quarterTurns = value / 90;
    if (ok)
        *ok = quarterTurns >= 0;
    return qMax(0, quarterTurns);
}

int StartupQueries::replyNumber(const QByteArray &reply)
{
    // Text that is no number gives 0, which the callers treat as "off".
    return replyText(reply).toInt(nullptr, 10);
}

bool StartupQueries::isFailureReply(const QByteArray &reply)
{
    return reply.contains(kIncomplete);
}

// Brings work from whatever thread a reply arrives on to the object's thread. The generation is
// compared there, at delivery, so m_generation is touched by one thread only and needs no lock.
void StartupQueries::later(int generation, std::function<void()> work)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, work] {
            if (generation == m_generation)
                work();
        },
        Qt::QueuedConnection);
}

void StartupQueries::run()
{
    // Raising the number outdates the replies and timers of an earlier run, so calling run() again
    // does not mix two runs.
    QMetaObject::invokeMethod(this, [this] { start(++m_generation); }, Qt::QueuedConnection);
}

void StartupQueries::cancel()
{
    // Starts nothing new; work still waiting finds its generation outdated and does nothing.
    QMetaObject::invokeMethod(this, [this] { ++m_generation; }, Qt::QueuedConnection);
}

void StartupQueries::start(int generation)
{
    qDebug() << "g_deviceType" << g_deviceType.load();
    m_application.clear();
    // -1 stands for a type not yet known. A known type is kept, so later runs skip the question.
    if (g_deviceType.load() != -1) {
        startAll(generation);
        return;
    }
    m_roads.host("get_device_type", [this, generation](const QByteArray &reply) {
        bool ok = false;
        const int type = replyText(reply).toInt(&ok, 10);
        // A reply that is no number ends this run here, since the property names cannot be chosen
        // without the type.
        if (!ok)
            return;
        later(generation, [this, generation, type] {
            g_deviceType = type;
            emit deviceTypeKnown(type);
            startAll(generation);
        });
    });
}

void StartupQueries::startAll(int generation)
{
    // The first try runs directly on this thread, so the queries below go out after it returns.
    tryAudio(generation, 1);
    ask(Orientation, generation);
    ask(Application, generation);
    ask(Microphone, generation);
    ask(ShowInput, generation);
    // The list is fetched first and carried along until the mode is known, so that both go out in
    // one signal.
    m_roads.host("get_all_resolutions", [this, generation](const QByteArray &list) {
        later(generation, [this, generation, list] {
            m_roads.resolutionMode([this, generation, list](const QJsonValue &result) {
                bool ok = false;
                // Going through a string accepts the mode as a JSON number or as text: 2 and "2"
                // both give 2.
                const int mode = result.toVariant().toString().toInt(&ok, 10);
                later(generation, [this, mode, list] { emit resolutionsReady(mode, list); });
            });
        });
    });
}

void StartupQueries::tryAudio(int generation, int attempt)
{
    // A road without an audio function counts as a failed try.
    if (m_roads.restartAudio && m_roads.restartAudio()) {
        qDebug() << "initAudioModule success!";
        emit audioReady(true);
        return;
    }
    qDebug() << "invokeMethod for restartService failed !";
    // Attempts count from 1, so audioTries is the total number of tries, the first included.
    // Exactly one audioReady goes out unless the run is cancelled or replaced during a wait.
    if (attempt >= audioTries) {
        qWarning() << "initAudioModule: the audio module did not start, given up";
        emit audioReady(false);
        return;
    }
    QTimer::singleShot(m_retryMs, this, [this, generation, attempt] {
        if (generation == m_generation)
            tryAudio(generation, attempt + 1);
    });
}

// Unlike the audio tries, these have no upper count; they go on until a usable reply comes or the
// generation changes.
void StartupQueries::retry(Query query, int generation)
{
    later(generation, [this, query, generation] {
        QTimer::singleShot(m_retryMs, this, [this, query, generation] {
            // Checked again after the wait, because a cancel or a new run may have come in the
            // meantime.
            if (generation == m_generation)
                ask(query, generation);
        });
    });
}

void StartupQueries::ask(Query query, int generation)
{
    // Read at each asking, so a retry uses the type known at that time.
    const int type = g_deviceType.load();
    switch (query) {
    case Orientation:
        m_roads.guest(propertyQuery(type, "orientation"), [this, generation](const QByteArray &reply) {
            bool ok = false;
            const int quarterTurns = orientationFromReply(reply, &ok);
            qDebug() << "init orientation: " << quarterTurns << (ok ? "true" : "false") << replyText(reply);
            if (ok)
                later(generation, [this, quarterTurns] { emit orientationReady(quarterTurns); });
            else
                retry(Orientation, generation);
        });
        break;
    case Application:
        m_roads.guest(propertyQuery(type, "application"), [this, generation](const QByteArray &reply) {
            const bool failed = isFailureReply(reply);
            const QString name = QString::fromUtf8(replyText(reply));
            // m_application is touched only inside this queued step, on the object's thread.
            later(generation, [this, generation, failed, name] {
                if (!failed) {
                    m_application = name;
                    qDebug() << "init appex: " << name;
                }
                // An empty name is asked for again just like a failed reply, as the property may
                // not be set yet.
                if (!m_application.isEmpty())
                    emit applicationReady(m_application);
                else
                    retry(Application, generation);
            });
        });
        break;
    case Microphone:
        m_roads.guest(propertyQuery(type, "microphone"), [this, generation](const QByteArray &reply) {
            // Only the incomplete-result text leads to another try; any other reply counts as an
            // answer, and everything but 1 means closed.
            if (isFailureReply(reply)) {
                retry(Microphone, generation);
                return;
            }
            const bool open = replyNumber(reply) == 1;
            later(generation, [this, open] { emit microphoneReady(open); });
        });
        break;
    case ShowInput:
        // Follows the microphone's rule: 1 means shown, an empty or unreadable reply means hidden.
        m_roads.guest(propertyQuery(type, "showinput"), [this, generation](const QByteArray &reply) {
            if (isFailureReply(reply)) {
                retry(ShowInput, generation);
                return;
            }
            const bool shown = replyNumber(reply) == 1;
            later(generation, [this, shown] { emit inputShownReady(shown); });
        });
        break;
    }
}

void runStartupQueries()
{
    // Returns without waiting for the phone, because run() merely queues the start; the answers
    // come as signals.
    StartupQueries::instance()->run();
}
