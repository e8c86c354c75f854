/*
 * Reads one finished service reply into either a success object or a failure that has already been
 * handled, so callers act only on true. The caller owns the lost counter and passes the resend,
 * which lets one count run across several replies.
 */
#include "redeem/RedeemReply.h"

#include "bus/MessageCenter.h"
#include "extras/ReplyRetry.h"
#include "redeem/RedeemRequests.h"
#include "shell/ConsoleMainWindow.h"
#include "shell/ServiceResultCodes.h"
#include "web_api/WebApiReply.h"
#include "widgets/RodeMsgBox.h"

#include <QDebug>
#include <QNetworkReply>

namespace {
constexpr int kRedeemMaxLost = 3;
}

bool readServiceReply(QNetworkReply *reply, int &lost, const std::function<void()> &onLost, QWidget *boxParent,
                      QJsonObject *object)
{
    // An empty onLost becomes a function that does nothing, so a caller without a resend can still
    // use the retry path.
    const QByteArray body = replyBodyOrRetry(reply, lost, kRedeemMaxLost, onLost ? onLost : [] {});
    if (body.isEmpty())
        return false;
    lost = 0;
    const WebApiReply parsed = WebApiReply::parse(body);
    if (!parsed.isObject()) {
        qDebug() << "json parse error";
        return false;
    }
    if (!parsed.isSuccess()) {
        // The session check comes first in the condition, so it runs even when boxParent is null.
        if (!checkSessionError(parsed.rc()) && boxParent) {
            RodeMsgBox box(errorCodeText(parsed.rc()), 0, boxParent);
            box.addButton(QObject::tr("Btn_OK"), true);
            box.exec();
        }
        return false;
    }
    *object = parsed.object();
    return true;
}

void refreshPhonesAfterExchange(const QList<QStringList> &results)
{
    // A results list with no entries yields an empty list here, so an empty answer posts nothing.
    if (!results.value(RedeemRequests::Success).isEmpty())
        MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
}

QWidget *dialogHostWindow()
{
    return gMainWindow ? gMainWindow->widget() : nullptr;
}
