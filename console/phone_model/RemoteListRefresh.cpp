/*
 * Posts the refresh message through onGuiThread, so callers on a service's reply thread can ask
 * too.
 */
#include "phone_model/RemoteListRefresh.h"

#include "bus/MessageCenter.h"
#include "util/OwnerThread.h"

namespace RemoteListRefresh {

void request()
{
    onGuiThread([] { MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr); });
}

void afterReply(const QByteArray &)
{
    request();
}

} // namespace RemoteListRefresh
