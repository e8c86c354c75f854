#include "media/PopMessageManager.h"

PopMessageManager *PopMessageManager::instance()
{
    static PopMessageManager *manager = new PopMessageManager;
    return manager;
}

void PopMessageManager::showTrayMessage(int type, const QString &text, const QString &title, const QString &info)
{
    Q_UNUSED(type)
    Q_UNUSED(text)
    Q_UNUSED(title)
    Q_UNUSED(info)
}
