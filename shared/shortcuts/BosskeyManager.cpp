#include "shortcuts/BosskeyManager.h"

#include "shortcuts/RodeGlobalShortCut.h"
#include "shortcuts/ShortCutsManager.h"

#include <QCoreApplication>

BosskeyManager *BosskeyManager::_instance = nullptr;

BosskeyManager *BosskeyManager::get()
{
    if (!_instance)
        _instance = new BosskeyManager;
    return _instance;
}

void BosskeyManager::destroy()
{
    if (_instance) {
        _instance->stopThread();
        _instance->deleteLater();
    }
    _instance = nullptr;
}

BosskeyManager::BosskeyManager()
{
    bool enabled = false;
    const QString sequence = getBosskeySequence(enabled);
    m_globalShortCut = new RodeGlobalShortCut(sequence, QCoreApplication::instance());
    if (enabled)
        m_globalShortCut->registerHotKey();
    connect(m_globalShortCut, &RodeGlobalShortCut::activated, this, &BosskeyManager::activated);
}

BosskeyManager::~BosskeyManager()
{
    stopThread();
    m_globalShortCut->unregisterHotKey();
    // Its destructor takes its filter off the application first.
    delete m_globalShortCut;
}

void BosskeyManager::stopThread()
{
    m_running = 0;
    requestInterruption(); // also when the thread has not yet reached its loop
    m_wake.release();
    wait();
}

QString BosskeyManager::getBosskeySequence(bool &enabled)
{
    ShortCutsManager *table = ShortCutsManager::instance();
    table->loadShortCutsKey();
    enabled = table->getShortCutEnable(ShortCutsManager::BossKey);
    return table->getShortCutSequcenWithDefault(ShortCutsManager::BossKey)
        .replace(QStringLiteral(" + "), QStringLiteral("+"));
}

void BosskeyManager::syncRegistration()
{
    bool enabled = false;
    const QString sequence = getBosskeySequence(enabled);
    const QKeySequence key(sequence, QKeySequence::NativeText);
    if (enabled) {
        if (m_globalShortCut->isRegistered()
            && m_globalShortCut->key().toString(QKeySequence::PortableText) != sequence)
            m_globalShortCut->unregisterHotKey();
        m_globalShortCut->setKey(key);
        m_globalShortCut->registerHotKey();
    } else {
        m_globalShortCut->unregisterHotKey();
        m_globalShortCut->setKey(key);
        m_globalShortCut->unregisterHotKey();
    }
}

void BosskeyManager::run()
{
    m_running = 1;
    while (m_running.loadAcquire() != 0 && !isInterruptionRequested()) {
        // Emitted on the GUI thread: Qt 5 can lose a slot object when a queued
        // emission from another thread races its receiver's destruction.
        QMetaObject::invokeMethod(this, [this] { emit registerBosskey(); }, Qt::QueuedConnection);
        m_wake.tryAcquire(1, m_refreshIntervalMs);
    }
    // Registrations belong to the GUI thread; the destructor releases the key there.
}
