#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// What the phone model asks of the console's other services: the command
// sending API, the immediate status query, the carrier selection and the
// window link. Those services install their implementation at start-up; until
// then (and in tests that do not replace it) this base does nothing and never
// calls a callback.
class PhoneModelPeers
{
public:
    using ReplyCallback = std::function<void(const QString &reply)>;

    virtual ~PhoneModelPeers();

    static PhoneModelPeers *instance();
    // Takes ownership; null restores the do-nothing base.
    static void setInstance(PhoneModelPeers *peers);

    // Runs a host shell command on the phone; the callback gets the reply or a
    // failure text, once, on any thread.
    virtual void sendHostCommand(const QString &uuid, const QString &ip, int port, const QString &command,
                                 bool tryOnly, ReplyCallback callback);
    virtual void queryStatusNow(const QByteArray &uuid, const QByteArray &ip, int port);
    // Called with the model's mutex held: may only read the model lock-free.
    virtual void retestCarrier();
    // Called with the model's mutex held: may only read the model lock-free.
    virtual void pushFeatures();
};
