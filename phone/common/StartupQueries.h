#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

// What the window learns from the phone once its channels are up: the device
// type, then (in this order) the audio module, orientation, foreground app,
// microphone, input display and the resolutions. Runs on a thread of its own;
// answers come back as signals. A query whose reply is unusable is asked again
// after the retry interval, on a timer; a new run (a phone switch) ends the
// old phone's retries.
class StartupQueries : public QObject
{
    Q_OBJECT
public:
    using ReplyHandler = std::function<void(const QByteArray &reply)>;
    // The roads to the phone and the audio module; the phone window's own by
    // default, fakes in tests.
    struct Roads
    {
        std::function<bool(const QByteArray &command, ReplyHandler handler)> host;
        std::function<bool(const QByteArray &command, ReplyHandler handler)> guest;
        std::function<bool(std::function<void(const QJsonValue &result)> handler)> resolutionMode;
        // True when the audio module restarted.
        std::function<bool()> restartAudio;
    };

    static constexpr int retryIntervalMs = 1000;
    static constexpr int audioTries = 3;

    explicit StartupQueries(const Roads &roads, QObject *parent = nullptr);
    ~StartupQueries() override;

    // The process's queries over the window's channels, on their own thread.
    static StartupQueries *instance();

    void setRetryInterval(int ms) { m_retryMs = ms; }
    // Any thread: starts the queries for the phone shown now.
    void run();
    // Any thread: ends the retries of the current run.
    void cancel();

    // "getprop sys.<name>" for device type 1, else "getprop ro.<name>".
    static QByteArray propertyQuery(int deviceType, const char *name);
    // 0 to 3 are quarter turns; 90, 180 and 270 are degrees. ok false for
    // anything else, an empty reply and failure texts.
    static int orientationFromReply(const QByteArray &reply, bool *ok);
    // The decimal number the reply holds; 0 when it holds none.
    static int replyNumber(const QByteArray &reply);
    static bool isFailureReply(const QByteArray &reply);

signals:
    void deviceTypeKnown(int deviceType);
    void orientationReady(int quarterTurns);
    void applicationReady(const QString &package);
    void microphoneReady(bool open);
    void inputShownReady(bool shown);
    void resolutionsReady(int mode, const QByteArray &list);
    void audioReady(bool started);

private:
    enum Query { Orientation, Application, Microphone, ShowInput };

    void start(int generation);
    void startAll(int generation);
    void ask(Query query, int generation);
    void retry(Query query, int generation);
    void tryAudio(int generation, int attempt);
    // Runs on this object's thread; dropped when a newer run began.
    void later(int generation, std::function<void()> work);

    Roads m_roads;
    int m_retryMs = retryIntervalMs;
    int m_generation = 0;
    QString m_application;
};

// Starts the window's queries (the start-up and each phone switch).
void runStartupQueries();
