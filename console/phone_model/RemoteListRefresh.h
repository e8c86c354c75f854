#pragma once

#include <QByteArray>

// Fetching the phone list again after the service changed phones: the bus's
// "REFRESH_REMOTE_LIST", posted from the GUI thread whatever thread asks.
// The service answers on a thread of its own, and the page that serves the
// road is a widget.
namespace RemoteListRefresh {

void request();
// request() as a service request's reply handler; the reply itself is not read.
void afterReply(const QByteArray &reply);

} // namespace RemoteListRefresh
