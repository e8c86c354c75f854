#pragma once

#include "devod_global.h"

#include <QByteArray>

// The desktop's sound library (ALSA) and its plug-ins write their complaints
// to standard error by themselves: one for every try to reach a sound server
// that is not there, hundreds a minute while a microphone is waited for.
// Taken over, each distinct complaint goes to the program's log once as an
// information line (written at a log level above 0), and the first that says
// no sound server answers becomes one warning.
namespace SoundLibraryMessages {

// For the whole process, before anything opens a sound device; false when
// the sound library cannot be reached (its complaints then stay its own).
DEVOD_EXPORT bool takeOver();

// Handles one complaint as the library's own are handled once taken over.
DEVOD_EXPORT void complain(const QByteArray &function, const QByteArray &text);

// A complaint said so since the process began.
DEVOD_EXPORT bool noSoundServerSeen();

// The warning's text.
DEVOD_EXPORT QByteArray noSoundServerNotice();

} // namespace SoundLibraryMessages
