#include "account/PingManager.h"

PingManager *PingManager::getInstance()
{
    static PingManager *instance = new PingManager;
    return instance;
}
