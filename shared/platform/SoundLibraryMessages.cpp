#include "platform/SoundLibraryMessages.h"

#include <QDebug>
#include <QLibrary>
#include <QMutex>
#include <QSet>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<bool> soundServerMissing{false};

// The library repeats the same complaints at every try to open a device,
// which the programs make every few seconds: each is logged once.
constexpr int kMostDistinctComplaints = 256;
QMutex complaintsLock;
QSet<QByteArray> complaintsLogged;

bool firstOfItsKind(const QByteArray &line)
{
    QMutexLocker lock(&complaintsLock);
    if (complaintsLogged.contains(line) || complaintsLogged.size() >= kMostDistinctComplaints)
        return false;
    complaintsLogged.insert(line);
    return true;
}

// The library's error handler type: file, line, function, error, format, arguments.
using SoundLibraryHandler = void (*)(const char *, int, const char *, int, const char *, ...);
using SetSoundLibraryHandler = int (*)(SoundLibraryHandler);

void takeSoundLibraryComplaint(const char *file, int line, const char *function, int error, const char *format, ...)
{
    Q_UNUSED(file)
    Q_UNUSED(line)
    Q_UNUSED(error)
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format ? format : "", arguments);
    va_end(arguments);
    SoundLibraryMessages::complain(QByteArray(function ? function : ""), QByteArray(text));
}

// Whether a complaint, by the library function that made it and its text,
// says that no sound server answers.
bool saysNoSoundServer(const QByteArray &function, const QByteArray &text)
{
    // The plug-in that reaches the sound server names its connect step.
    return function == "pulse_connect" || text.contains("PulseAudio: Unable to connect");
}
} // namespace

namespace SoundLibraryMessages {

bool takeOver()
{
    static const bool taken = [] {
        // Kept loaded for the process: the handler lives in it.
        QLibrary library(QStringLiteral("asound"), 2);
        auto set = reinterpret_cast<SetSoundLibraryHandler>(library.resolve("snd_lib_error_set_handler"));
        return set && set(takeSoundLibraryComplaint) == 0;
    }();
    return taken;
}

void complain(const QByteArray &function, const QByteArray &text)
{
    const QByteArray line = function + ' ' + text.trimmed();
    if (firstOfItsKind(line))
        qInfo().noquote() << "sound library:" << line;
    if (saysNoSoundServer(function, text) && !soundServerMissing.exchange(true))
        qWarning().noquote() << noSoundServerNotice();
}

bool noSoundServerSeen()
{
    return soundServerMissing.load();
}

QByteArray noSoundServerNotice()
{
    return "No sound server answers (PulseAudio or PipeWire): no microphone for the phone, no sound from it.";
}

} // namespace SoundLibraryMessages
