#pragma once

#include "devod_global.h"

#include <QObject>

class QSocketNotifier;

// The polite request to end that a program gets from whoever started it (the
// console closing its phone windows): SIGTERM here. While a watcher exists the
// signal no longer ends the process at once; `requested` is emitted on the
// watcher's thread instead, so the program can end the normal way. One watcher
// per process.
class DEVOD_EXPORT EndRequestWatcher : public QObject
{
    Q_OBJECT
public:
    explicit EndRequestWatcher(QObject *parent = nullptr);
    ~EndRequestWatcher() override;

    bool isWatching() const;

signals:
    void requested();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
