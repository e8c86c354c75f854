#pragma once

#include "web_api/WebApiReply.h"

#include <QByteArray>
#include <QString>

class QNetworkReply;

// What an account request's reply came to.
struct AccountReplyOutcome
{
    // The transfer finished without an error.
    bool transferOk = true;
    QByteArray body;
    WebApiReply reply;
    // "Network error", "Parse error" or the text of a non-zero result code.
    QString message;

    bool isSuccess() const { return transferOk && !body.isEmpty() && reply.isSuccess(); }
};

// Reads the whole reply and schedules it for deletion. With switchesHost, a
// transport error and an empty body each move the service host on (both
// together move it twice).
AccountReplyOutcome readAccountReply(QNetworkReply *reply, bool switchesHost);
