/*
 * Stores the phone model's requests to other services instead of carrying them out. Commands and
 * status queries go into lists behind one mutex and the other two calls into atomic counters, so
 * requests may come from several threads. No callback is called here: a test takes it from the
 * stored command and answers when it likes.
 */
#pragma once

#include "phone_model/PhoneModelPeers.h"

#include <QMutex>
#include <QStringList>

#include <atomic>

// Records what the phone model asks of the other console services; answers
// host commands from a script held by the test.
class FakePhoneModelPeers : public PhoneModelPeers
{
public:
    struct HostCommand
    {
        QString uuid;
        QString ip;
        int port;
        QString command;
        ReplyCallback callback;
    };

    void sendHostCommand(const QString &uuid, const QString &ip, int port, const QString &command, bool,
                         ReplyCallback callback) override
    {
        QMutexLocker lock(&mutex);
        hostCommands.append({uuid, ip, port, command, std::move(callback)});
    }
    void queryStatusNow(const QByteArray &uuid, const QByteArray &, int) override
    {
        QMutexLocker lock(&mutex);
        statusQueries.append(QString::fromLocal8Bit(uuid));
    }
    void retestCarrier() override { ++carrierRetests; }
    void pushFeatures() override { ++featurePushes; }

    // Public because a test must hold it while it reads the two lists.
    QMutex mutex;
    QList<HostCommand> hostCommands;
    QStringList statusQueries;
    std::atomic<int> carrierRetests{0};
    std::atomic<int> featurePushes{0};
};
