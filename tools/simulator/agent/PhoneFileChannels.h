#pragma once

#include "PhoneScreenRenderer.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class PhoneAgentServer;
class SimulatedPhoneChannels;
class SimulatedScriptPlayer;

// What the simulated phones hold as files, and the channels that reach them:
// downloads serve a phone's screen captures and what was uploaded to it (the
// account's scripts to every phone); the file manager lists and deletes the
// scripts (kind 1) and the phone's cloud store (kind 0, its uploads and demo
// files of every class) as "name###bytes###seconds" lines; the scripts play
// on the phones' screens (SimulatedScriptPlayer). Handlers run on the agent's
// thread; the rest may be called from any.
class PhoneFileChannels
{
public:
    PhoneFileChannels();
    ~PhoneFileChannels();

    // Captures show the screens of screens, named by names (phone uuid to
    // name tag); the channels stay usable only while this object and screens
    // outlive server.
    void install(PhoneAgentServer *server, SimulatedPhoneChannels *screens,
                 const QHash<QString, QString> &names);
    // The answer to a script command on the host channel; false for any other line.
    bool scriptCommand(const QString &uuid, const QByteArray &line, QByteArray *reply);

    // Keeps a capture when the line is one: "screencap -w <w> -h <h> -o
    // <name>" on the host (a gzip'd PNG of that size) or "screencap <path>"
    // in the guest (a PNG of the phone's screen size). Returns whether it was.
    bool capture(const QString &uuid, const QByteArray &line, bool host, QSize screen = kSimulatedPhoneSize);
    // The file a download of that path and kind gets; found false when none.
    // Kind 3 names a file of the phone's picture folder by its name alone.
    QByteArray file(const QString &uuid, const QString &path, qint64 kind, bool *found) const;
    // The answer to a list request of that kind: the scripts (kind 1), or
    // the phone's cloud store (kind 0), with demo files of every class.
    QByteArray list(const QString &uuid, int kind);
    // Deletes a script by its name (or a path ending in it); false when none.
    bool removeScript(const QString &path);
    // Deletes a file of the phone's cloud store; false when none.
    bool removeCloudFile(const QString &uuid, const QString &path);
    // The demo files of a phone's cloud store, written once per phone.
    void seedCloudStore(const QString &uuid);

    // The status a download's init packet is answered with: -1 for a
    // normal-mode request to a phone that sends only in the forced mode.
    static qint32 downloadStatus(const QByteArray &initPacket, bool forcedOnly);

    static QImage screenPicture(const PhoneScreenState &state, QSize size);

private:
    mutable QMutex m_mutex;
    std::function<PhoneScreenState(const QString &uuid)> m_source;
    QHash<QString, QHash<QString, QByteArray>> m_captures; // uuid -> path -> bytes
    std::unique_ptr<SimulatedScriptPlayer> m_player;
    QSet<QString> m_seededStores;
};
