/*
 * Reads the JSON of a price reply into a record and tells whether a record holds anything. A
 * missing or mistyped value leaves its field empty instead of failing the whole reading.
 */
#include "shop/PaymentDetailInfo.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>

namespace {
// Only JSON strings count: the number 5 gives an empty text, not "5".
QString detailText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}
} // namespace

PaymentDetailInfo PaymentDetailInfo::fromReplyData(const QJsonValue &data)
{
    const QJsonObject object = data.toObject();
    PaymentDetailInfo info;
    // An entry that is no object still adds a row, with five empty texts, and such a row makes
    // isEmpty() false.
    for (const QJsonValue &value : object.value(QLatin1String("payment")).toArray()) {
        const QJsonObject row = value.toObject();
        info.payment.append({detailText(row, "name"), detailText(row, "price"), detailText(row, "count"),
                             detailText(row, "duration"), detailText(row, "amount")});
    }
    info.total_amount = detailText(object, "total_amount");
    info.deduct = detailText(object, "deduct");
    info.subject = detailText(object, "subject");
    const QJsonObject payconfig = object.value(QLatin1String("payconfig")).toObject();
    const QJsonValue ctrl = payconfig.value(QLatin1String("ctrl"));
    // A number outside 32 bits is no control word the service sends.
    if (ctrl.isDouble() && ctrl.toDouble() >= INT32_MIN && ctrl.toDouble() <= INT32_MAX)
        info.ctrl = qint32(ctrl.toDouble());
    info.msg = detailText(payconfig, "msg");
    const QJsonValue isFree = object.value(QLatin1String("is_free"));
    // Both 1 and "1" mean free. Text that is no number, a JSON true and a missing value all read
    // as 0.
    info.is_free = (isFree.isString() ? isFree.toString().toInt() : isFree.toInt()) != 0;
    return info;
}

// The refusal is not looked at: a record that holds only a refusal still counts as empty.
bool PaymentDetailInfo::isEmpty() const
{
    return payment.isEmpty() && total_amount.isEmpty() && deduct.isEmpty() && subject.isEmpty() && ctrl == 0
        && msg.isEmpty() && !is_free;
}
