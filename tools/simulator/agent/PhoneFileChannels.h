#pragma once

#include "PhoneScreenRenderer.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>

class PhoneAgentServer;
class SimulatedPhoneChannels;

// What the simulated phones hold as files, and the channels that reach them:
// downloads serve a phone's screen captures and what was uploaded to it (the
// account's scripts to every phone); the file manager lists and deletes the
// scripts (kind 1) as "name###bytes###seconds" lines, a few demo ones among
// them. Handlers run on the agent's thread; the rest may be called from any.
class PhoneFileChannels
{
public:
    PhoneFileChannels();

    // Captures show the screens of screens, named by names (phone uuid to
    // name tag); the channels stay usable only while this object and screens
    // outlive server.
    void install(PhoneAgentServer *server, const SimulatedPhoneChannels *screens,
                 const QHash<QString, QString> &names);

    // Keeps a capture when the line is one: "screencap -w <w> -h <h> -o
    // <name>" on the host (a gzip'd PNG of that size) or "screencap <path>"
    // in the guest (a PNG of the phone's size). Returns whether it was.
    bool capture(const QString &uuid, const QByteArray &line, bool host);
    // The file a download of that path and kind gets; found false when none.
    QByteArray file(const QString &uuid, const QString &path, qint64 kind, bool *found) const;
    // The answer to a list request of that kind.
    QByteArray list(int kind) const;
    // Deletes a script by its name (or a path ending in it); false when none.
    bool removeScript(const QString &path);

    // A file as a gzip member, as the phone's screencap writes it.
    static QByteArray gzip(const QByteArray &bytes);
    static QImage screenPicture(const PhoneScreenState &state, QSize size);

private:
    mutable QMutex m_mutex;
    std::function<PhoneScreenState(const QString &uuid)> m_source;
    QHash<QString, QHash<QString, QByteArray>> m_captures; // uuid -> path -> bytes
    QHash<QString, int> m_scriptSeconds; // demo scripts' lengths
};
