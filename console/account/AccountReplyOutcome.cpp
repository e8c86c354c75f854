/*
 * Turns a finished account reply into one result that isSuccess() can judge, with a text ready for
 * display. The message is filled even after a success, so it means something only once isSuccess()
 * has returned false.
 */
#include "account/AccountReplyOutcome.h"

#include "shell/ServiceResultCodes.h"
#include "util/SharedHelpers.h"

#include <QNetworkReply>

AccountReplyOutcome readAccountReply(QNetworkReply *reply, bool switchesHost)
{
    AccountReplyOutcome result;
    result.transferOk = reply->error() == QNetworkReply::NoError;
    if (!result.transferOk && switchesHost)
        switchHost();
    result.body = reply->readAll();
    reply->deleteLater();
    if (result.body.isEmpty() && switchesHost)
        switchHost();
    // Parsing runs after a failed transfer too, so an error reply that carries a JSON object with
    // a non-zero code shows that code's text.
    result.reply = WebApiReply::parse(result.body);
    // The two literal texts are shown untranslated.
    if (!result.reply.isObject())
        result.message = QStringLiteral("Parse error");
    else if (result.reply.rc() != 0)
        result.message = errorCodeText(result.reply.rc());
    else
        result.message = QStringLiteral("Network error");
    return result;
}
