#pragma once

#include <QJsonObject>

#include <functional>

class QNetworkReply;
class QWidget;

// The reply handling shared by the redeem and lending requests. Returns true
// with the reply object only for an integer rc of 0. A failed transfer or an
// empty body runs onLost (resend or check again) while lost is below three,
// a body resets lost; an unparsable body is logged; any other rc goes to the
// session check, then, unless that took it and boxParent is set, to a
// message box.
bool readServiceReply(QNetworkReply *reply, int &lost, const std::function<void()> &onLost, QWidget *boxParent,
                      QJsonObject *object);

// The top-level window that outlives the dialogs: the console's main window.
QWidget *dialogHostWindow();
