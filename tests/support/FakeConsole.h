#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "TestWaits.h"

// The console's side of a phone window's two local channels, served on a
// thread of its own so that a test may block in a request against it. It
// listens as UserLocalServer does (the runtime folder of $XDG_RUNTIME_DIR) on
// "DuvurAvorive<suffix>_<project>" and "DuvurAvorive2<suffix>_<project>";
// give each test its own suffix. Requests are gathered up to the window's end
// marker and recorded; a scripted answer is sent for the request's first
// field, in the pieces given, each after its delay. Without a script the
// console stays silent.
class FakeConsole
{
public:
    struct Piece
    {
        QByteArray bytes;
        int delayMs = 0;
    };
    enum Channels { BothChannels, RequestChannelOnly, PushChannelOnly };

    explicit FakeConsole(const QString &suffix, Channels channels = BothChannels);
    ~FakeConsole();
    FakeConsole(const FakeConsole &) = delete;
    FakeConsole &operator=(const FakeConsole &) = delete;

    bool isListening() const;

    // The answer for a word, framed with the console's end marker.
    void setAnswer(const QString &word, const QString &answer, int delayMs = 0);
    // Raw pieces, sent as they are (add the end marker where it belongs).
    void setPieces(const QString &word, const QList<Piece> &pieces);
    // The registration answer: base64 of the enciphered {"rc":rc}.
    void setRegistrationAnswer(int rc);
    static QByteArray registrationAnswer(int rc);

    // Requests without their end marker, in the order they were complete.
    QStringList requests() const;
    int requestConnections() const;
    int pushConnections() const;
    // Waits (without needing the caller's event loop) until the count is reached.
    bool waitForRequests(int count, int timeoutMs = TestWaits::reply) const;
    bool waitForRequestConnections(int count, int timeoutMs = TestWaits::channelLinked) const;
    // Until this many scripted pieces have gone out (or found their client gone).
    bool waitForPiecesSent(int count, int timeoutMs = TestWaits::reply) const;
    // Closes every request-channel connection, as a console that ends does.
    void dropRequestClients();

    // The push side: a push framed with the console's end marker, or raw
    // bytes, to every window connected on the push channel.
    void push(const QString &command);
    void pushBytes(const QByteArray &bytes);
    // The windows' answers to pushes, without their end marker, in order.
    QStringList pushAnswers() const;
    bool waitForPushAnswers(int count, int timeoutMs = TestWaits::reply) const;
    bool waitForPushConnections(int count, int timeoutMs = TestWaits::channelLinked) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
