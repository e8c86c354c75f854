#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// The video connection of the phone window: the calls into the video
// library, the two callbacks it makes, and the restart and no-peer rules.

// True once the first frame of the current showing of the waiting panel was
// handled; cleared by whoever shows that panel again.
extern std::atomic<bool> firstFrameShown;

// GUI thread. Starts the video connection from the phone record and its own
// no-peer check. Every login, the first and each restart (a phone switch ends
// in one), names the phone the record holds at that moment.
void startRtcSession();
// The address the video library logs in to: the account's signalling address,
// which serves every phone of the account, followed by "/<phone id>". The
// library's own words ("pattern", "nopeer") and an empty id leave it as it is.
QByteArray rtcLoginUrl(const QByteArray &signalUrl, const QString &phoneId);
// Any thread: turns the picture by the phone's orientation.
void applyRtcRotation();
// The library's callbacks, on its own thread.
void onRtcPeerId(int peerId);
void onRtcFirstFrame();

// GUI thread, from MainWindow::onRtcTimeout: when still no peer is known,
// asks the console for another service host and clears the restart count.
void checkRtcPeer(std::atomic<int> &restartCount);
// GUI thread, one restart event: stops the signalling service and restarts
// the video through the render widget. False once the count reached the cap.
bool restartVideoConnection(std::atomic<int> &restartCount, QWidget *renderWidget);

constexpr int kMaxVideoRestarts = 5;
constexpr int kDefaultRtcNoPeerMs = 10000;
// Tests shorten the no-peer check and catch its console request.
void setRtcNoPeerInterval(int ms);
// Null restores the console link of the running program.
void setRtcConsoleSender(std::function<void(const QString &command)> sender);
