#pragma once

#include <QThread>

// The desktop microphone forwarding. Minimal until media forwarding is built:
// it keeps the open flag and captures nothing.
class AudioService : public QThread
{
    Q_OBJECT
public:
    static AudioService *instance();
    // Nothing while the push thread does not exist (it never does yet).
    void setMicrophoneOpen(bool open);

public slots:
    void restartService();

private:
    AudioService() = default;
};
