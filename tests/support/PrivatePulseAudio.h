#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A sound server of the test's own: a PulseAudio daemon in a private runtime
// folder, reached through its own socket only, with a null sink "speaker" as
// the default output and a sine source "tone" as the default input. It never
// meets a user's daemon, and tests that run at once each have their own.
// Stopped by the destructor.
class PrivatePulseAudio
{
public:
    PrivatePulseAudio();
    ~PrivatePulseAudio();
    PrivatePulseAudio(const PrivatePulseAudio &) = delete;
    PrivatePulseAudio &operator=(const PrivatePulseAudio &) = delete;

    // Starts the daemon and waits until it answers; false, with the reason in
    // error(), when it does not.
    bool start(int toneHz = 440);
    QString error() const { return m_error; }

    // Points this process's sound clients (Qt's audio among them) at the
    // daemon. Before anything in the process has used audio.
    void useInThisProcess() const;

    // pactl against the daemon; false when it fails.
    bool pactl(const QStringList &arguments, QByteArray *output = nullptr);
    // Loads another sine source; its module index, or -1.
    int addSineSource(const QString &name, int hz);
    bool unloadModule(int index);
    bool setDefaultSource(const QString &name);

    // Records a source (e.g. "speaker.monitor") in the background as 16-bit
    // stereo at 44100 Hz, once the first bytes came; recorded() hands out what
    // came so far.
    bool startRecording(const QString &source);
    QByteArray recorded();
    void stopRecording();

private:
    QProcessEnvironment clientEnvironment() const;
    QString path(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    QProcess m_daemon;
    std::unique_ptr<QProcess> m_recorder;
    QByteArray m_recorded;
    QString m_error;
};
