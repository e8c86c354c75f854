#include "child_accounts/ChildAccountManager.h"

ChildAccountManager *ChildAccountManager::getInstance()
{
    static ChildAccountManager *instance = new ChildAccountManager;
    return instance;
}

void ChildAccountManager::requestAccountList()
{
}
