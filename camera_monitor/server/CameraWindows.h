#pragma once

#include "server/CameraUsers.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class ProcessExitWatch;

// The phone windows that use the camera. A window runs the monitor as a client
// for each command, so the process at a connection's other end is that
// short-lived client, acting for the process that started it; any other peer
// acts for itself. A phone's use ends with its stop command or with the last
// window that asked for it, so that a killed window, which never sends its
// stop, does not leave the camera on. A start whose window cannot be told (no
// process id, a client started detached) holds the camera until its stop.
class CameraWindows : public QObject, public CameraUsers
{
    Q_OBJECT
public:
    // Windows watched at once; a start from one more is refused.
    static constexpr int maxWindows = 256;

    // The camera outlives this object.
    explicit CameraWindows(CameraUsers &camera, QObject *parent = nullptr);

    // Carries out one request of the peer process (0 when it cannot be told)
    // and returns the reply.
    QString reply(const QString &text, qint64 peerPid);

    // The windows that hold a phone's use, 0 standing for one that cannot be watched.
    QSet<qint64> windowsOf(const QString &vmName) const { return m_windows.value(vmName); }
    int watchedWindows() const;

    bool startCamera(const QString &vmName, bool isLandscape) override;
    QString startProblem() const override;
    void stopCamera(const QString &vmName) override;

signals:
    // The last window of some phone ended and its use was stopped: the camera
    // may be idle now.
    void windowsEnded();

private:
    // The window the peer acts for, watched from now on; 0 when none can be
    // told, -1 when it has ended already or no more windows can be watched.
    qint64 watchWindow(qint64 peerPid);
    void forgetUnused(qint64 window);
    void onWindowEnded(qint64 window);

    CameraUsers &m_camera;
    // The last start got as far as the camera, which refused it.
    bool m_cameraRefused = false;
    ProcessExitWatch *m_watch;
    QString m_ownProgram;
    // The peer of the request being carried out.
    qint64 m_peer = 0;
    QHash<QString, QSet<qint64>> m_windows;
};
