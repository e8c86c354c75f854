#include "input/WindowShakeManager.h"

WindowShakeManager *WindowShakeManager::getInstance()
{
    static WindowShakeManager *instance = new WindowShakeManager;
    return instance;
}

bool WindowShakeManager::shake()
{
    return false;
}
