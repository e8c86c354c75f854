#pragma once

#include "devod_global.h"

#include <QAtomicInt>
#include <QSemaphore>
#include <QString>
#include <QThread>

class QWidget;
class RodeGlobalShortCut;

// Owns the process's boss key. Its thread only asks, once a second, for the
// registration to be brought in line with the shortcut table
// (registerBosskey(), emitted on the GUI thread, where every registration must
// happen).
class DEVOD_EXPORT BosskeyManager : public QThread
{
    Q_OBJECT
public:
    static BosskeyManager *get();
    static void destroy();
    static BosskeyManager *_instance;

    QString getBosskeySequence(bool &enabled);

    // The registration step the host runs on each registerBosskey(): a changed
    // sequence is released and registered anew, a disabled one released.
    void syncRegistration();

    RodeGlobalShortCut *m_globalShortCut = nullptr;
    QAtomicInt m_running = 0;
    QWidget *m_mainWidget = nullptr;

    // Time between two refresh requests; tests shorten it.
    int m_refreshIntervalMs = 1000;

signals:
    void activated();
    void registerBosskey();

protected:
    void run() override;

private:
    BosskeyManager();
    ~BosskeyManager() override;

    void stopThread();

    QSemaphore m_wake;
};
