#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <functional>

// Tells the phone it is being shaken, on its own thread so that the command
// queue never holds the caller: "sys.shake" (device type 1) or "ro.shake"
// set to "1" once per wake.
class GuestShakeThread : public QThread
{
    Q_OBJECT
public:
    using PropertySetter = std::function<void(const char *key, const char *value)>;

    // A null setter sets the phone's property through the command channel.
    explicit GuestShakeThread(PropertySetter setter = nullptr, QObject *parent = nullptr);
    ~GuestShakeThread() override;

    void wake();
    // Ends the thread; for owners that end before the process.
    void stop();

protected:
    void run() override;

private:
    PropertySetter m_setter;
    QMutex m_mutex;
    QWaitCondition m_condition;
    int m_pending = 0;
    bool m_stopping = false;
};
