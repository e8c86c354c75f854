#pragma once

#include <QString>
#include <QtGlobal>

#include <unistd.h>

// The keys of the programs' shared memory (PrivateSharedMemory): a segment's
// key files live in the user's own runtime folder, and every key ends in the
// user's id besides, so that users of one machine never meet under one name.
// Header-only: it needs nothing else of Devod's.
// The camera frame library computes the camera's key in plain C++ by the same
// rule (camera_frames/Brennal.cpp).
namespace SharedMemoryKeys {

inline uint currentUser()
{
    return uint(::geteuid());
}

// "<key>_<user id>"
inline QString perUser(const QString &key, uint user = currentUser())
{
    return key + QLatin1Char('_') + QString::number(user);
}

// The camera monitor's frame segment: "__CameraSharedMemory<project>__".
inline QString cameraFrames(const char *projectWord, uint user = currentUser())
{
    return perUser(QStringLiteral("__CameraSharedMemory%1__").arg(QString::fromLatin1(projectWord)), user);
}

// A phone window's microphone ring: "<project>_<process id>_AudioSharedMemory".
inline QString microphoneRing(const char *projectWord, qint64 processId, uint user = currentUser())
{
    return perUser(
        QStringLiteral("%1_%2_AudioSharedMemory").arg(QString::fromLatin1(projectWord)).arg(processId), user);
}

// A leading phone's input-sync ring: "__<PROJECT>_SYNC_CYCLE_MEMORY__<phone id>".
inline QString inputSyncRing(const char *projectWord, const QString &id, uint user = currentUser())
{
    return perUser(QStringLiteral("__%2_SYNC_CYCLE_MEMORY__%1").arg(id, QString::fromLatin1(projectWord).toUpper()),
                   user);
}

} // namespace SharedMemoryKeys
