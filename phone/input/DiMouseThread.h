#pragma once

#include <QThread>

// An input thread of the input engine. Minimal until the input engine is
// built: it runs an idle loop until stopped.
class DiMouseThread : public QThread
{
    Q_OBJECT
public:
    static DiMouseThread *getInstance();
    void stop();

protected:
    void run() override;

private:
    DiMouseThread() = default;
};
