#pragma once

#include <QThread>

// An input thread of the input engine. Minimal until the input engine is
// built: it runs an idle loop until stopped.
class DIJoystickThread : public QThread
{
    Q_OBJECT
public:
    static DIJoystickThread *getInstance();
    void stop();
    // Enumerates the attached controllers again.
    void rescanDevices();

protected:
    void run() override;

private:
    DIJoystickThread() = default;
};
