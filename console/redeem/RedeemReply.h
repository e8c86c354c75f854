#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>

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

// After an exchange: when a code was used, the phone list is fetched again at
// once, so new phones and later end dates show without waiting for the next
// refresh. results: the five lists of the exchange's answer.
void refreshPhonesAfterExchange(const QList<QStringList> &results);

// The top-level window that outlives the dialogs: the console's main window.
QWidget *dialogHostWindow();
