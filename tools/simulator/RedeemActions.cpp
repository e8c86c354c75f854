/*
 * Simulates redeem codes: a page of past uses, a check of codes and their use for new phones or
 * renewals. The three handlers share one state object, created at registration, which holds the
 * code table, the history and a counter for new phones. Using a code changes the phone data, marks
 * the code as used and puts a record at the front of the history, so the next check or history
 * request shows it. Checking a code changes nothing.
 */
#include "RedeemActions.h"

#include "SimulatorRouter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

#include <memory>

namespace {
const QString kRedeemPath = QStringLiteral("/userlisence.php");
constexpr qint64 kRenewSeconds = 30 * 86400;
// Number of made-up history records; it also sets the number in the first record's code.
constexpr int kSeedHistory = 20;

// One entry of the code table, whose key is the code itself. A code works only for its own subject
// and module. The flags come last and default to false, so that the table can leave them out for a
// usable code.
struct DemoCode
{
    QString subject; // buynew or renew
    QString module;
    bool used = false;
    bool expired = false;
};

// Shared by the handlers through one pointer, so a code used in one request is seen as used by the
// next.
struct RedeemState
{
    QMap<QString, DemoCode> codes;
    QJsonArray history; // newest first
    // Counts phones added by codes. It only grows, which gives each added phone its own number.
    int nextPhone = 0;
};

// Builds a fresh table on each call. The router's state takes one copy and changes it; the banner
// text takes another, which stays as written here.
QMap<QString, DemoCode> redeemCodeTable()
{
    QMap<QString, DemoCode> codes;
    codes.insert(QStringLiteral("NEWSTD0001"), {QStringLiteral("buynew"), QStringLiteral("std")});
    codes.insert(QStringLiteral("NEWSTD0002"), {QStringLiteral("buynew"), QStringLiteral("std")});
    codes.insert(QStringLiteral("NEWPRO0001"), {QStringLiteral("buynew"), QStringLiteral("pro")});
    codes.insert(QStringLiteral("RENSTD0001"), {QStringLiteral("renew"), QStringLiteral("std")});
    codes.insert(QStringLiteral("RENSTD0002"), {QStringLiteral("renew"), QStringLiteral("std")});
    codes.insert(QStringLiteral("RENSTD0003"), {QStringLiteral("renew"), QStringLiteral("std")});
    codes.insert(QStringLiteral("RENPRO0001"), {QStringLiteral("renew"), QStringLiteral("pro")});
    codes.insert(QStringLiteral("RENMAX0001"), {QStringLiteral("renew"), QStringLiteral("max")});
    codes.insert(QStringLiteral("USEDSTD0001"), {QStringLiteral("buynew"), QStringLiteral("std"), true});
    codes.insert(QStringLiteral("EXPNEW0001"), {QStringLiteral("buynew"), QStringLiteral("std"), false, true});
    codes.insert(QStringLiteral("EXPREN0001"), {QStringLiteral("renew"), QStringLiteral("std"), false, true});
    return codes;
}

// The duration text is fixed at 30 days and has to agree with kRenewSeconds, which does the actual
// extending.
QJsonObject redeemRecord(const QString &code, const QString &uuid, const QString &subject, qint64 when)
{
    return QJsonObject{{"lisence", code},
                       {"guestuuid", uuid},
                       {"subject", subject},
                       {"duration", QStringLiteral("30 days")},
                       {"paid_time", QDateTime::fromSecsSinceEpoch(when).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}};
}

// Returns a pointer into the group's own list, so that the caller's changes reach the stored
// phone. Use it before phones or groups are added or removed, as that can move the entry. It is
// null if no phone has the id.
QJsonObject *redeemedPhone(SimulatorData &data, const QString &uuid)
{
    for (SimulatorData::Group &group : data.groups()) {
        for (QJsonObject &phone : group.phones) {
            if (phone.value(QLatin1String("guestuuid")).toString() == uuid)
                return &phone;
        }
    }
    return nullptr;
}

// Adds a phone to the first group and returns its id. With no group it returns an empty string,
// which the caller reports as out of stock, and the counter stays as it was.
QString addRedeemedPhone(SimulatorData &data, RedeemState &state, const QString &module)
{
    QList<SimulatorData::Group> &groups = data.groups();
    if (groups.isEmpty())
        return QString();
    // Far above the generated phones, so that no two ids meet.
    QJsonObject phone = SimulatorData::makePhone(9000000 + state.nextPhone++, module);
    phone.insert(QStringLiteral("endtime"), QString::number(QDateTime::currentSecsSinceEpoch() + kRenewSeconds));
    phone.insert(QStringLiteral("status"), QStringLiteral("0"));
    // The counter has already moved on here, so the first phone, made with number 9000000, is
    // named "Redeemed 1".
    phone.insert(QStringLiteral("nametag"), QStringLiteral("Redeemed %1").arg(state.nextPhone));
    groups.first().phones.append(phone);
    return phone.value(QLatin1String("guestuuid")).toString();
}

// Sorts each element into exactly one of five result lists and carries on after a failure, so one
// bad code does not stop the rest. A subject other than buynew or renew puts every code in the
// invalid list, since no table entry matches it.
QJsonObject useRedeemCodes(SimulatorData &data, RedeemState &state, const QString &subject, const QJsonArray &elements)
{
    QJsonArray success, nostock, fail, activated, invalid;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QJsonValue &value : elements) {
        const QString element = value.toString();
        // A renewal element is the code, a dash and the phone id. Only the first dash parts them:
        // "RENSTD0001-ab-cd" gives the code RENSTD0001 and the id "ab-cd".
        const QString code = subject == QLatin1String("renew") ? element.section(QLatin1Char('-'), 0, 0) : element;
        const QString uuid = subject == QLatin1String("renew") ? element.section(QLatin1Char('-'), 1) : QString();
        auto found = state.codes.find(code);
        if (found == state.codes.end() || found->subject != subject) {
            invalid.append(code);
            continue;
        }
        // This also catches a code listed twice in one request: the first use sets the flag, and
        // the second lands in the activated list.
        if (found->used) {
            activated.append(code);
            continue;
        }
        if (found->expired) {
            invalid.append(code);
            continue;
        }
        QString target = uuid;
        if (subject == QLatin1String("renew")) {
            QJsonObject *phone = redeemedPhone(data, uuid);
            // A phone lent to the account is its owner's to renew.
            if (!phone || phone->value(QLatin1String("module")).toString() != found->module
                || phone->value(QLatin1String("auth")).toString() == QLatin1String("3")) {
                fail.append(code);
                continue;
            }
            // Time left is kept, while a lapsed phone starts from now: with 10 days left the new
            // end is 40 days away, and with an end 5 days ago it is 30 days away.
            const qint64 end = qMax(now, phone->value(QLatin1String("endtime")).toString().toLongLong());
            phone->insert(QStringLiteral("endtime"), QString::number(end + kRenewSeconds));
            phone->insert(QStringLiteral("status"), QStringLiteral("0"));
        } else {
            target = addRedeemedPhone(data, state, found->module);
            if (target.isEmpty()) {
                nostock.append(code);
                continue;
            }
        }
        // Reached only after the phone was renewed or added, so a code in the fail or nostock list
        // stays usable.
        found->used = true;
        success.append(code);
        // Prepending keeps the history newest first, the order in which it is paged.
        state.history.prepend(redeemRecord(code, target, subject, now));
    }
    return QJsonObject{{"rc", 0},
                       {"data", QJsonObject{{"success", success},
                                            {"nostock", nostock},
                                            {"fail", fail},
                                            {"activated", activated},
                                            {"invalid", invalid}}}};
}
} // namespace

// Lists the codes in key order as they stand at start, for example "renew std RENSTD0001" or
// "expired buynew std EXPNEW0001". A used code loses its subject and module and reads "used
// USEDSTD0001".
QStringList redeemDemoCodes()
{
    QStringList lines;
    const QMap<QString, DemoCode> codes = redeemCodeTable();
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        QString kind = it->subject + QLatin1Char(' ') + it->module;
        if (it->used)
            kind = QStringLiteral("used");
        else if (it->expired)
            kind = QStringLiteral("expired ") + kind;
        lines.append(kind + QLatin1Char(' ') + it.key());
    }
    return lines;
}

void registerRedeemActions(SimulatorRouter *router)
{
    // The handlers each hold a copy of this pointer, which keeps the state alive after this
    // function returns.
    auto state = std::make_shared<RedeemState>();
    state->codes = redeemCodeTable();
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    // Goes back one day per record, so appending gives newest first: i = 0 is OLD0000020 from
    // yesterday and i = 19 is OLD0000001 from 20 days ago. Every third record, from the first on,
    // is a purchase and the others are renewals.
    for (int i = 0; i < kSeedHistory; ++i) {
        state->history.append(redeemRecord(QStringLiteral("OLD%1").arg(kSeedHistory - i, 7, 10, QLatin1Char('0')),
                                            SimulatorData::phoneId(i), i % 3 ? QStringLiteral("renew") : QStringLiteral("buynew"),
                                            start - 86400 * (i + 1)));
    }
    router->setSignForm(kRedeemPath, SimulatorRouter::SignForm::PlainQuotedLisence);

    router->addAction(kRedeemPath, QStringLiteral("activated_record"),
                      SimulatorRouter::withSession([state](SimulatorData &, const SimulatorRequest &request) {
                          // A negative or unreadable position becomes 0, and the page size is held
                          // between 1 and 100. With 20 records, position 15 and size 10 give the
                          // last five; a position past the end gives an empty page with the true
                          // total.
                          const int position = qMax(0, request.value(QStringLiteral("position")).toInt());
                          const int size = qBound(1, request.value(QStringLiteral("pagesize")).toInt(), 100);
                          QJsonArray page;
                          for (int i = position; i < state->history.size() && i < position + size; ++i)
                              page.append(state->history.at(i));
                          // The service sends the total as a string.
                          return QJsonObject{{"rc", 0}, {"total", QString::number(state->history.size())}, {"data", page}};
                      }));

    router->addAction(kRedeemPath, QStringLiteral("query_lisences_info"),
                      SimulatorRouter::withSession([state](SimulatorData &, const SimulatorRequest &request) {
                          const QString subject = request.value(QStringLiteral("subject"));
                          QJsonArray entries;
                          // Here the codes are joined by dashes, while activation takes a JSON
                          // array, because there a dash parts the code from the phone id. Empty
                          // pieces are dropped, so an empty field gives an empty list with rc 0.
                          const QStringList codes =
                              request.value(QStringLiteral("lisence")).split(QLatin1Char('-'), Qt::SkipEmptyParts);
                          for (const QString &code : codes) {
                              const auto found = state->codes.constFind(code);
                              // A code of the other subject is reported just like an unknown one.
                              if (found == state->codes.constEnd() || found->subject != subject) {
                                  entries.append(QJsonObject{{"lisence", code}, {"invalid", 1}});
                                  continue;
                              }
                              // The service says why an expired code is invalid.
                              if (found->expired) {
                                  entries.append(QJsonObject{{"lisence", code}, {"invalid", 1}, {"expired", "1"}});
                                  continue;
                              }
                              entries.append(QJsonObject{{"lisence", code},
                                                         {"activated", found->used ? "1" : "0"},
                                                         {"module", found->module}});
                          }
                          return QJsonObject{{"rc", 0}, {"data", entries}};
                      }));

    router->addAction(kRedeemPath, QStringLiteral("activate_guest"),
                      SimulatorRouter::withSession([state](SimulatorData &data, const SimulatorRequest &request) {
                          QJsonParseError error;
                          const QJsonDocument elements =
                              QJsonDocument::fromJson(request.value(QStringLiteral("lisence")).toUtf8(), &error);
                          // Only malformed text or a value that is not an array is refused as a
                          // whole. An empty array passes and gives five empty lists.
                          if (error.error != QJsonParseError::NoError || !elements.isArray())
                              return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
                          return useRedeemCodes(data, *state, request.value(QStringLiteral("subject")), elements.array());
                      }));
}
