#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

// A phone window's side of the console link, on a thread of its own so that
// the console under test keeps its own thread's event loop: it connects to
// the console's "DuvurAvorive<suffix>_<project>" (requests) and
// "DuvurAvorive2<suffix>_<project>" (pushes) through the user's runtime
// folder. Nothing here blocks the caller: send, then wait with QTRY_* for
// answers() or pushes().
class FakePhoneWindow
{
public:
    enum Channels { BothChannels, RequestChannelOnly, PushChannelOnly };

    FakePhoneWindow(const QString &suffix, const QString &uuid, Channels channels = BothChannels);
    ~FakePhoneWindow();
    FakePhoneWindow(const FakePhoneWindow &) = delete;
    FakePhoneWindow &operator=(const FakePhoneWindow &) = delete;

    // Both wanted channels are connected.
    bool isConnected() const;

    // One request followed by the window's end marker.
    void sendRequest(const QString &command);
    // Bytes as they are, for requests split or joined across writes.
    void writeRaw(const QByteArray &bytes);
    // The console's answers on the request channel, without the marker, in order.
    QList<QByteArray> answers() const;
    // Closes the request channel, as a window that ends does.
    void closeRequestChannel();

    // Answers for questions on the push channel, by word (any case). "getuuid"
    // answers the uuid unless set otherwise; an empty answer is not sent.
    void setPushAnswer(const QString &word, const QByteArray &answer);
    // Plays a window on the desktop from now on: "gethwnd", "getwindowrect",
    // "restorewindow", "placewindow" and "setwindowgeometry" are answered from
    // the frame and move it as a phone window does (a height of 0 or less
    // keeps the frame's aspect). An answer set with setPushAnswer wins.
    void setFrame(const QRect &frame, bool minimised = false);
    QRect frame() const;
    bool isMinimised() const;
    // After this many more of those questions the window is gone: it answers empty.
    void vanishAfter(int questions);
    // Answers no question at all, as a hung window.
    void setSilent(bool silent);
    // Keeps its answers back, as a window too busy to answer in time; once no
    // longer held, what it kept goes out in order.
    void holdAnswers(bool hold);

    // Every push and question received, without the marker, in order.
    QStringList pushes() const;
    bool pushChannelOpen() const;
    // False once the console closed the request channel.
    bool requestChannelOpen() const;

    // The reply payload: base64 of the enciphered compact JSON.
    static QJsonObject decodePayload(const QByteArray &payload);
    // The compact JSON text of a payload, for exact comparisons.
    static QByteArray payloadJson(const QByteArray &payload);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
