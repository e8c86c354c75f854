/*
 * Sorts a finished reply into one of four outcomes with a code, a text and the parsed object. take
 * empties the network reply and passes the bytes to fromBody, which tests the transfer, then the
 * JSON shape, then rc.
 */
#include "login/AccountReplyResult.h"

#include "login/AccountConventions.h"
#include "shell/ServiceResultCodes.h"
#include "web_api/WebApiReply.h"

#include <QNetworkReply>

AccountReplyResult AccountReplyResult::fromBody(bool transferFailed, const QByteArray &body)
{
    using namespace AccountConventions;
    AccountReplyResult result;
    if (transferFailed || body.isEmpty()) {
        result.outcome = TransferFailed;
        result.code = kNetworkErrorCode;
        result.text = QLatin1String(kNetworkErrorText);
        return result;
    }
    const WebApiReply reply = WebApiReply::parse(body);
    if (!reply.isObject()) {
        result.outcome = ParseError;
        result.code = kParseErrorCode;
        result.text = QLatin1String(kParseErrorText);
        return result;
    }
    // Kept for a refusal too, so data() can be read in both cases.
    result.object = reply.object();
    result.code = reply.rc();
    if (reply.isSuccess()) {
        result.outcome = Success;
    } else {
        result.outcome = Refused;
        result.text = errorCodeText(reply.rc());
    }
    return result;
}

AccountReplyResult AccountReplyResult::take(QNetworkReply *reply)
{
    const bool failed = reply->error() != QNetworkReply::NoError;
    // After an error, which includes HTTP error statuses, the body is ignored even if the server
    // sent one.
    const QByteArray body = failed ? QByteArray() : reply->readAll();
    // Deferred, so take may run inside a slot of the reply's own signal.
    reply->deleteLater();
    return fromBody(failed, body);
}
