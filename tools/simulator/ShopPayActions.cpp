/*
 * Takes shop orders from /pay.php through payment to the change they make in the account. The
 * handlers share one Orders object: making an order stores it under its number and adds an unpaid
 * line to the account's payments. An order becomes paid at once when it is free, after the
 * configured delay, or when its pay page is opened. Only /payresult.php applies a paid order to
 * the phones or windows, and only once, so the account stays as it was until the client polls.
 */
#include "ShopPayActions.h"

#include "ShopActions.h"
#include "ShopCalcActions.h"
#include "SimulatorRouter.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <memory>

namespace {
// The service's "not paid yet": anything but 0 keeps the console polling.
constexpr int kNotPaid = 1;
// The 64-bit type matters: 30000 days times 86400 is 2592000000, more than a 32-bit int holds.
constexpr qint64 kDaySecs = 86400;

// An order between its making and its completion. The form is kept because the change is made in a
// later request, which is looked up by the order number alone. paid and applied are separate since
// payment may come from the pay page while the account changes only at the next /payresult.php.
struct Order
{
    QString action;
    RequestParams form;
    qint64 madeMs = 0;
    bool paid = false;
    bool applied = false;
    // Goes into the QR code's address, so each refresh yields an address different from the one
    // before.
    int refreshes = 0;
};

// The order book of one registration. Orders are not removed, and next only counts up, so a number
// is not given out twice.
struct Orders
{
    QHash<QString, Order> byNumber;
    int next = 1;
};

// Splits a "-"-joined list and keeps the ids found in the account's groups, in the order given. An
// id that occurs twice is kept twice; an empty list gives an empty result.
QStringList phonesOf(const SimulatorData &data, const QString &joined)
{
    QSet<QString> known;
    for (const QJsonValue &group : data.guestList()) {
        for (const QJsonValue &phone : group.toObject().value("list").toArray())
            known.insert(phone.toObject().value("guestuuid").toString());
    }
    QStringList uuids;
    for (const QString &uuid : joined.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        if (known.contains(uuid))
            uuids.append(uuid);
    }
    return uuids;
}

// The first pair with this key wins. A missing key reads as an empty string, which toInt later
// turns into 0.
QString valueOf(const RequestParams &form, const char *key)
{
    for (const auto &pair : form) {
        if (pair.first == QLatin1String(key))
            return pair.second;
    }
    return QString();
}

// "sim-std" and "sim-up-std" both name the module "std".
QString moduleOf(const QString &productId)
{
    // Section -1 is the text after the last dash; an id without a dash comes back whole.
    return productId.section(QLatin1Char('-'), -1);
}

// The phone fields that name its package, as the account's package list has them.
void setPackage(SimulatorData &data, QJsonObject &phone, const QString &module)
{
    // The module is set even if the account's list has no such entry; the name and tag then keep
    // the values the phone had.
    phone.insert("module", module);
    for (const QJsonValue &value : data.moduleList()) {
        const QJsonObject entry = value.toObject();
        if (entry.value("module").toString() != module)
            continue;
        for (const char *key : {"module_name", "module_tag"})
            phone.insert(QLatin1String(key), entry.value(QLatin1String(key)).toString());
    }
}

// Points into the data's own group lists, so writing through it changes the account. The pointer
// holds only until phones or groups are added, moved or removed.
QJsonObject *phoneOf(SimulatorData &data, const QString &uuid)
{
    for (SimulatorData::Group &group : data.groups()) {
        for (QJsonObject &phone : group.phones) {
            if (phone.value("guestuuid").toString() == uuid)
                return &phone;
        }
    }
    return nullptr;
}

// Carries out the bought change. Renewals and window counts add to the present value, so this must
// run once per order; the applied flag in the /payresult.php handler sees to that.
void applyOrder(SimulatorData &data, const Order &order)
{
    const QString module = moduleOf(valueOf(order.form, "productid"));
    // A missing or unreadable count reads as 0 and is raised to one.
    const int count = qMax(1, valueOf(order.form, "count").toInt());
    if (order.action == QLatin1String("buynew")) {
        // Ids in use are collected first, since phones may have been deleted and the phone count
        // alone does not tell which id is free.
        QSet<QString> taken;
        for (const SimulatorData::Group &group : data.groups()) {
            for (const QJsonObject &phone : group.phones)
                taken.insert(phone.value("guestuuid").toString());
        }
        QList<SimulatorData::Group> &groups = data.groups();
        if (groups.isEmpty())
            return;
        // Starts at the phone count and skips ids in use. With s0000000 to s0000004 and s0000001
        // deleted, the count is 4, s0000004 is taken, and the new phone becomes s0000005. Only an
        // appended phone raises added, so skipped ids do not shorten the order.
        int index = data.phoneCount();
        const qint64 end = QDateTime::currentSecsSinceEpoch() + kDaySecs * valueOf(order.form, "duration").toInt();
        for (int added = 0; added < count; ++index) {
            if (taken.contains(SimulatorData::phoneId(index)))
                continue;
            QJsonObject phone = SimulatorData::makePhone(index, module);
            // makePhone gives every tenth index an expired phone and derives the end time from the
            // index; a bought phone must start running and last the days ordered.
            phone.insert("endtime", QString::number(end));
            phone.insert("status", "0");
            setPackage(data, phone, module);
            groups.first().phones.append(phone);
            ++added;
        }
    } else if (order.action == QLatin1String("renew")) {
        const qint64 days = valueOf(order.form, "duration").toInt();
        for (const QString &uuid : phonesOf(data, valueOf(order.form, "guestuuid"))) {
            QJsonObject *phone = phoneOf(data, uuid);
            // The new time starts at the later of the old end and now. A phone with 5 days left
            // that is renewed for 30 ends in 35 days; one that expired two days ago ends 30 days
            // from now.
            const qint64 from =
                qMax(phone->value("endtime").toString().toLongLong(), QDateTime::currentSecsSinceEpoch());
            phone->insert("endtime", QString::number(from + days * kDaySecs));
            // Clears the expired status "3", which a renewed phone would otherwise keep despite
            // its later end time.
            phone->insert("status", "0");
        }
    } else if (order.action == QLatin1String("upgrade")) {
        // phonesOf has just confirmed that these ids exist in the same groups phoneOf searches, so
        // the pointer can be used without a null check.
        for (const QString &uuid : phonesOf(data, valueOf(order.form, "guestuuid")))
            setPackage(data, *phoneOf(data, uuid), module);
    } else if (order.action == QLatin1String("maxconnect")) {
        QJsonObject &info = data.account().info;
        const int windows = info.value("maxConnect").toString().toInt();
        // An option that removes windows gives a negative change. With 10 windows, an option of -5
        // and a count of 3, the sum is -5 and 0 is stored.
        const int change = shopWindowsOf(valueOf(order.form, "duration")) * count;
        info.insert("maxConnect", QString::number(qMax(0, windows + change)));
    }
}

// Both written to a record and compared with it, so recordPaid recognises a line it has already
// marked.
const QString kPaidText = QStringLiteral("Paid");

// Any action not named here, in practice buynew, gets the last text.
QString orderSubject(const QString &action)
{
    if (action == QLatin1String("renew"))
        return QStringLiteral("Renewal");
    if (action == QLatin1String("upgrade"))
        return QStringLiteral("Upgrade");
    if (action == QLatin1String("maxconnect"))
        return QStringLiteral("Windows");
    return QStringLiteral("Cloud phone");
}

// The order's line in the account's payment list, as made.
QJsonObject paymentRecord(const QString &number, const Order &order)
{
    // Amount, count and duration are stored as the form sent them. paidtime stays empty until
    // recordPaid fills it.
    return QJsonObject{{"orderno", number},
                       {"amount", valueOf(order.form, "amount")},
                       {"subject", orderSubject(order.action)},
                       {"count", valueOf(order.form, "count")},
                       {"duration", valueOf(order.form, "duration")},
                       {"paid", QStringLiteral("Unpaid")},
                       {"paidcolor", QStringLiteral("#E6A23C")},
                       {"paidtime", QString()},
                       {"paytype", valueOf(order.form, "paytype")}};
}

// The payment list shows the order paid from now on.
void recordPaid(SimulatorData &data, const QString &number)
{
    QJsonArray &payments = data.account().payments;
    for (int i = 0; i < payments.size(); ++i) {
        QJsonObject record = payments.at(i).toObject();
        // A line already paid is skipped, so opening the pay page twice keeps the first payment
        // time.
        if (record.value("orderno").toString() != number || record.value("paid").toString() == kPaidText)
            continue;
        record.insert("paid", kPaidText);
        record.insert("paidcolor", QStringLiteral("#2CB45A"));
        record.insert("paidtime", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        // toObject returned a copy, so the changed record has to be put back into the array.
        payments.replace(i, record);
    }
}

QString qrCodeOf(const QString &baseUrl, const QString &orderNo, int refreshes)
{
    return QStringLiteral("%1/sim/qr.png?order=%2&v=%3").arg(baseUrl, orderNo).arg(refreshes);
}
} // namespace

void registerShopPayActions(SimulatorRouter *router, const QString &baseUrl, const ShopPayOptions &options)
{
    // The handlers outlive this function, and each holds a share of this pointer. That keeps the
    // orders alive and lets one handler find what another stored.
    auto orders = std::make_shared<Orders>();
    // Makes the /pay.php handler for one action. The action is captured by value, because the
    // returned handler runs long after the loop below has ended.
    auto order = [orders, baseUrl, options](const QString &action) {
        return [orders, baseUrl, options, action](SimulatorData &data, const SimulatorRequest &request) {
            if (request.value("amount").isEmpty() || request.value("productid").isEmpty())
                return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
            if (action == QLatin1String("renew") && !data.lentToAccount(phonesOf(data, request.value("guestuuid"))).isEmpty())
                return SimulatorReply::rcObject(SimulatorRouter::kNotOwnPhone);
            // Once the prices moved, an order at a total asked before is refused,
            // as the service refuses any order whose amount is not its price.
            if (data.account().priceRises > 0) {
                const QJsonObject price = shopOrderPrice(data, request);
                // A reply without a numeric rc reads as -1 and so counts as failed; the price
                // error itself becomes the answer to the order.
                if (price.value("rc").toInt(-1) != 0)
                    return price;
                const double total = price.value("data").toObject().value("total_amount").toString().toDouble();
                // The amounts are doubles parsed from text, so they are compared with half a cent
                // of tolerance: "12.1" matches 12.10, while 12.11 is refused.
                if (qAbs(total - request.value("amount").toDouble()) >= 0.005)
                    return SimulatorReply::rcObject(SimulatorRouter::kPricesChanged);
            }
            // Zero-padded to six digits, the first order being SIM000001. The prefix and digits
            // must keep matching the pattern of the pay page's address below.
            const QString number = QStringLiteral("SIM%1").arg(orders->next++, 6, 10, QLatin1Char('0'));
            Order made;
            made.action = action;
            made.form = request.form;
            made.madeMs = QDateTime::currentMSecsSinceEpoch();
            // An order with nothing to pay is paid from the start, but its change to the account
            // still waits for /payresult.php.
            made.paid = options.freeOrders || request.value("amount").toDouble() <= 0;
            orders->byNumber.insert(number, made);
            // Put in front, so the newest order heads the list. This must come before recordPaid,
            // which looks the line up by its number.
            data.account().payments.prepend(paymentRecord(number, made));
            if (made.paid)
                recordPaid(data, number);
            // An order already paid gets an empty code, as there is nothing left to scan.
            const QString code = made.paid ? QString() : qrCodeOf(baseUrl, number, 0);
            return QJsonObject{{"rc", 0}, {"data", QJsonObject{{"code", code}, {"orderno", number}}}};
        };
    };
    for (const char *action : {"buynew", "renew", "maxconnect", "upgrade"})
        router->addAction(QStringLiteral("/pay.php"), QString::fromLatin1(action),
                          SimulatorRouter::withSession(order(QString::fromLatin1(action))));

    router->addAction(QStringLiteral("/paycharge.php"), QStringLiteral("refreshpayment"),
                      SimulatorRouter::withSession([orders, baseUrl](SimulatorData &, const SimulatorRequest &request) {
                          const auto found = orders->byNumber.find(request.value("orderno"));
                          if (found == orders->byNumber.end())
                              return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
                          // Raised before use: the order was made with v=0, so its first refresh
                          // carries v=1.
                          const QString code = qrCodeOf(baseUrl, found.key(), ++found->refreshes);
                          return QJsonObject{{"rc", 0}, {"data", QJsonObject{{"code", code}, {"orderno", found.key()}}}};
                      }));

    router->addAction(
        QStringLiteral("/payresult.php"), QString(),
        SimulatorRouter::withSession([orders, options](SimulatorData &data, const SimulatorRequest &request) {
            const auto found = orders->byNumber.find(request.value("orderno"));
            if (found == orders->byNumber.end())
                return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
            // No timer runs; the delay is checked only when the client asks. A delay of 0 pays the
            // order at the first poll, and a negative one leaves payment to the pay page.
            if (!found->paid && options.payDelayMs >= 0
                && QDateTime::currentMSecsSinceEpoch() - found->madeMs >= options.payDelayMs) {
                found->paid = true;
                recordPaid(data, found.key());
            }
            if (!found->paid)
                return SimulatorReply::rcObject(kNotPaid);
            // A client may ask again after success. The flag keeps a second poll from adding the
            // phones, days or windows again, while the answer stays 0.
            if (!found->applied) {
                applyOrder(data, *found);
                found->applied = true;
            }
            return SimulatorReply::rcObject(0);
        }));

    // Opened by hand: the shop's prices rise by a tenth, and an order at a
    // total shown before is refused until the price is asked again.
    router->addPage(QStringLiteral("/sim/shop/reprice"),
                    [](SimulatorData &data, const SimulatorRequest &, const QRegularExpressionMatch &) {
                        const int rises = ++data.account().priceRises;
                        SimulatorReply reply;
                        reply.body = QStringLiteral("<html><body><p>The shop's prices rose by a tenth (%1 times since "
                                                    "the start).</p></body></html>")
                                         .arg(rises)
                                         .toUtf8();
                        reply.contentType = "text/html";
                        return reply;
                    });

    router->addPage(QStringLiteral("/sim/pay/(SIM\\d+)"),
                    [orders](SimulatorData &data, const SimulatorRequest &, const QRegularExpressionMatch &match) {
                        const auto found = orders->byNumber.find(match.captured(1));
                        if (found == orders->byNumber.end())
                            return SimulatorReply::notFound();
                        // Only marks the order as paid, whatever the configured delay. The next
                        // /payresult.php poll finds it paid and changes the account.
                        found->paid = true;
                        recordPaid(data, found.key());
                        SimulatorReply reply;
                        reply.body = "<html><body><p>Order " + match.captured(1).toUtf8() + " is paid.</p></body></html>";
                        reply.contentType = "text/html";
                        return reply;
                    });
    router->addPage(QStringLiteral("/help/clone\\.html"),
                    [](SimulatorData &, const SimulatorRequest &, const QRegularExpressionMatch &) {
                        SimulatorReply reply;
                        reply.body = "<html><body><h2>Cloning phones</h2><p>Set one phone up, then choose "
                                     "Clone on it and pick the new phones: they take its apps and settings.</p>"
                                     "</body></html>";
                        reply.contentType = "text/html";
                        return reply;
                    });
}
