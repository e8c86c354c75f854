#pragma once

#include "util/GrowingPause.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class SyncFanOut;
class SynchronizerWorkerThread;

// Synchronised operation: the leading phones with one ring reader each, the
// follower phones' channels (through the fan-out) and the phones whose own
// window runs. Lives on the GUI thread.
class SynchronizerManager : public QObject
{
    Q_OBJECT
public:
    static SynchronizerManager *getInstance();
    // The manager when one exists; never creates it.
    static SynchronizerManager *getInstanceIfAny();
    // Stops everything and frees the manager (shut-down and tests).
    static void release();

    // Where records go; null restores the stand-in. Not owned.
    void setFanOut(SyncFanOut *fanOut);
    SyncFanOut *fanOut() const;

    void startLeader(const QString &uuid);
    void stopLeader(const QString &uuid);
    void stopAll();
    bool addFollower(const QString &uuid);
    void removeFollower(const QString &uuid);
    QStringList leaderUuids() const;

    bool isRunningPhone(const QString &uuid) const;
    void addRunningPhone(const QString &uuid);
    void removeRunningPhone(const QString &uuid);

    // A follower whose channel failed is asked for again after firstMs, then
    // after twice the pause before, at most longestMs. Tests shorten them.
    void setFollowerRetryPauses(int firstMs, int longestMs);

public slots:
    void onSyncFailed(const QString &strClientUuid);
    void onSyncBroken(const QString &strClientUuid);

private:
    SynchronizerManager();
    ~SynchronizerManager() override;

    void leadersChanged();
    void stopWorker(SynchronizerWorkerThread *worker);
    // Leaders exist and the phone is selected, known, neither leading nor
    // showing its own window.
    bool isSelectedFollower(const QString &uuid) const;
    void retryFollower(const QString &uuid, quint64 generation);

    QMap<QString, SynchronizerWorkerThread *> leaders;
    QSet<QString> runningPhones;
    QPointer<SyncFanOut> m_fanOut;

    struct FollowerRetry
    {
        GrowingPause pause;
        QElapsedTimer lastTry;
        // Of the one pending retry; 0 when none waits.
        quint64 generation = 0;
    };
    QHash<QString, FollowerRetry> m_retries;
    quint64 m_lastGeneration = 0;
    int m_retryFirstMs = 1000;
    int m_retryLongestMs = 30000;
};
