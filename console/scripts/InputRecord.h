#pragma once

#include "scripts/RecordData.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QString>

#include <functional>

class DeliveryTally;
class ItemInfo;

// Plays and stops library scripts on the selected phones: the phones play
// them, the console only sends each one "stop_script", then asks
// "query_running_script" until the phone is free (at most eleven times), then
// sends "run_script". Every reply is handed to this object's thread, so the
// counters are only touched there; sends and replies are worked off there in
// slices of a few milliseconds, so a start on thousands of phones never
// holds the GUI thread for long.
class InputRecord : public QObject
{
    Q_OBJECT
public:
    // A phone's address, copied when a start or stop begins: the phone model
    // may drop its record while the commands are on their way.
    struct Target
    {
        QString uuid;
        QString ip;
        int port = 0;
    };
    using Reply = std::function<void(const QByteArray &reply)>;
    // Sends one command line to one phone; the reply (or a failure text)
    // comes back once, on any thread.
    using Sender = std::function<void(const Target &target, const QByteArray &line, Reply reply)>;

    static constexpr int kRetryDelayMs = 500;
    // Busy answers after which the script is started all the same.
    static constexpr int kMaxBusyAnswers = 10;

    explicit InputRecord(QObject *parent = nullptr);
    static InputRecord *getInstance();

    // Told, on this object's thread, how the run commands of one start fared
    // once every phone has answered its own (at once when none is selected).
    using PlayDone = std::function<void(const DeliveryTally &runs)>;

    // Starts the script on every selected phone; false (nothing sent) when
    // its name cannot go into a command. mode is the window's and unused.
    bool startPlay(const RecordData &data, int mode, PlayDone done = nullptr);
    // An empty name stops whatever runs; a name only where it is the one running.
    void stopPlay(QString name);
    // Calls run once the phone runs no script, or after its busy answers ran out.
    void queryBeforeRun(ItemInfo *item, std::function<void()> run);

    void setSender(Sender sender);
    void setRetryDelay(int ms) { m_retryDelayMs = ms; }
    int retryCount(const QString &uuid) const { return m_retryCounts.value(uuid); }

    static Target targetOf(const ItemInfo *item);

signals:
    // The phones selected now, in the page's order.
    QList<ItemInfo *> sigGetSelectItems();

private:
    void queryBeforeRun(const Target &target, std::function<void()> run);
    // The reply runs on this object's thread, and not at all once it is gone.
    void send(const Target &target, const QByteArray &line, Reply reply);
    static void postStatusCheck(const QString &uuid);
    // Runs work in a later slice on this object's thread.
    void schedule(std::function<void()> work);
    void drain();

    Sender m_sender;
    int m_retryDelayMs = kRetryDelayMs;
    QMap<QString, int> m_retryCounts;
    QQueue<std::function<void()>> m_work;
    bool m_drainPending = false;
    QElapsedTimer m_slice;
};
