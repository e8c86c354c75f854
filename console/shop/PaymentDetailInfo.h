#pragma once

#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>

struct PaymentDetailRow
{
    QString name;
    QString price;
    QString count;
    QString duration;
    QString amount;
};

// What a price reply says an order consists of, as every shop page reports it
// and the details dialog shows it. The empty record means no price to show.
struct PaymentDetailInfo
{
    QList<PaymentDetailRow> payment;
    QString total_amount;
    QString deduct;
    QString subject;
    qint32 ctrl = 0;
    QString msg;
    bool is_free = false;
    // Why there is no price, in the user's words: the service's refusal, or
    // no answer. Empty with a price, and while one is on its way.
    QString refusal;

    // Reads the "data" of a price reply; values of the wrong JSON type give
    // empty fields.
    static PaymentDetailInfo fromReplyData(const QJsonValue &data);

    bool isEmpty() const;
};

Q_DECLARE_METATYPE(PaymentDetailInfo)
