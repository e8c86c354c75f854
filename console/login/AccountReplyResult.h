#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

class QNetworkReply;

// What an account request's reply came to. A failed transfer and an empty
// body are one case (the caller may switch host and re-send); a body that is
// no JSON object is a parse error; a JSON object counts as success only with
// an integer rc of 0, anything else carries the code's text.
struct AccountReplyResult
{
    enum Outcome { TransferFailed, ParseError, Refused, Success };

    Outcome outcome = TransferFailed;
    int code = 0;
    QString text;
    QJsonObject object;

    bool isSuccess() const { return outcome == Success; }
    QJsonObject data() const { return object.value(QLatin1String("data")).toObject(); }

    static AccountReplyResult fromBody(bool transferFailed, const QByteArray &body);
    // Reads the whole body and schedules the reply for deletion.
    static AccountReplyResult take(QNetworkReply *reply);
};

Q_DECLARE_METATYPE(AccountReplyResult)
