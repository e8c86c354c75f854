#include "common/SynchronizerManager.h"

SynchronizerManager *SynchronizerManager::getInstance()
{
    static SynchronizerManager *instance = new SynchronizerManager;
    return instance;
}

void SynchronizerManager::startSync(const QString &id)
{
    m_name = id;
    m_running = true;
}

void SynchronizerManager::send(int type, const QByteArray &payload)
{
    Q_UNUSED(type)
    Q_UNUSED(payload)
}
