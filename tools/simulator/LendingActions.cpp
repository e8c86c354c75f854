/*
 * Plays both sides of phone lending for the demo account: phones it lends out, and phones a second
 * account lends to it. The records live in one LendingState shared by the handlers, while the
 * phones themselves are in SimulatorData, so an action that changes a loan has to keep the two in
 * step. A lent phone stays in its group with auth "1"; a borrowed one is added to the first group
 * with auth "3" once it is accepted or its code is activated, and is taken out again on refusal.
 * The state starts with one offer awaiting acceptance and two unused codes.
 */
#include "LendingActions.h"

#include "SimulatorRouter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMap>

#include <memory>

namespace {
const QString kLendingPath = QStringLiteral("/authorize.php");
const QString kLender = QStringLiteral("demo.friend");
// The second account's phones take their ids from this number upward: indexes 0, 1 and 2 give
// 9500000, 9500001 and 9500002.
constexpr int kLenderPhoneBase = 9500000;

// One loan, in either direction. In a lent-out record authuser is the receiver, and is empty when
// the loan goes by code; in a borrowed record it is the lender.
struct Lending
{
    QString guestuuid;
    QString nametag;
    QString authuser;
    QString authcode;
    // Seconds since the epoch.
    qint64 expiretime = 0;
    // Counts for borrowed phones: 0 while the offer awaits acceptance, 1 once the phone has been
    // added to the account's list. Records of phones lent out stay at 0.
    int status = 0;
};

struct LendingState
{
    QList<Lending> lentOut;
    QList<Lending> borrowed;
    // Codes of the second account not activated yet.
    QMap<QString, Lending> pendingCodes;
    // Number of the next code made by authorize; it only grows, so a code is not given out twice
    // while this state lives, even after a loan is reverted.
    int nextCode = 1;
};

QJsonObject lendingRecord(const Lending &lending)
{
    // Every value a string, as the service sends them.
    return QJsonObject{{"guestuuid", lending.guestuuid},
                       {"nametag", lending.nametag},
                       {"authuser", lending.authuser},
                       {"authcode", lending.authcode},
                       {"authority", "1"},
                       {"expiretime", QString::number(lending.expiretime)},
                       {"status", QString::number(lending.status)}};
}

// Looks through all groups by id alone; whether the phone may be lent is for the caller to judge
// from its auth field. The pointer leads into the group's own list, so writing through it changes
// the stored phone, and it must not be kept across an insertion or removal there. Returns null
// when no group has the id.
QJsonObject *lendablePhone(SimulatorData &data, const QString &uuid)
{
    for (SimulatorData::Group &group : data.groups()) {
        for (QJsonObject &phone : group.phones) {
            if (phone.value(QLatin1String("guestuuid")).toString() == uuid)
                return &phone;
        }
    }
    return nullptr;
}

Lending lenderPhone(int index, const QString &code, int daysLeft)
{
    Lending lending;
    lending.guestuuid = SimulatorData::phoneId(kLenderPhoneBase + index);
    lending.nametag = QStringLiteral("Friend's phone %1").arg(index + 1);
    lending.authuser = kLender;
    lending.authcode = code;
    // The cast makes the product 64-bit; 2 days add 172800 seconds to the present time.
    lending.expiretime = QDateTime::currentSecsSinceEpoch() + qint64(daysLeft) * 86400;
    return lending;
}

// A borrowed phone joins the account's list with auth 3.
void addBorrowedPhone(SimulatorData &data, const Lending &lending)
{
    // The phone needs a first group to go into, and one already listed is not added a second time.
    if (data.groups().isEmpty() || lendablePhone(data, lending.guestuuid))
        return;
    // Every borrowed phone is made from the same base number, so the id must then be replaced by
    // the one in the record; without that, the phones would share an id and refuse could not find
    // the right one.
    QJsonObject phone = SimulatorData::makePhone(kLenderPhoneBase, QStringLiteral("std"));
    phone.insert(QStringLiteral("guestuuid"), lending.guestuuid);
    phone.insert(QStringLiteral("nametag"), lending.nametag);
    phone.insert(QStringLiteral("auth"), QStringLiteral("3"));
    phone.insert(QStringLiteral("status"), QStringLiteral("0"));
    phone.insert(QStringLiteral("endtime"), QString::number(lending.expiretime));
    data.groups().first().phones.append(phone);
}

void removeBorrowedPhone(SimulatorData &data, const QString &uuid)
{
    for (SimulatorData::Group &group : data.groups()) {
        // Runs backwards so that removing an entry does not shift those still to be visited.
        for (int i = group.phones.size() - 1; i >= 0; --i) {
            if (group.phones.at(i).value(QLatin1String("guestuuid")).toString() == uuid)
                group.phones.removeAt(i);
        }
    }
}

QStringList lendingIds(const SimulatorRequest &request)
{
    return request.value(QStringLiteral("guestuuid")).split(QLatin1Char('-'), Qt::SkipEmptyParts);
}

// Builds the starting state. The two codes serve both as map keys and as authcode in the records,
// and must match those in lendingDemoCodes(), which are listed separately.
std::shared_ptr<LendingState> seededState()
{
    auto state = std::make_shared<LendingState>();
    // Two days left: shown in the warning colour.
    state->borrowed.append(lenderPhone(0, QString(), 2));
    state->pendingCodes.insert(QStringLiteral("LENDCODE01"), lenderPhone(1, QStringLiteral("LENDCODE01"), 30));
    state->pendingCodes.insert(QStringLiteral("LENDCODE02"), lenderPhone(2, QStringLiteral("LENDCODE02"), 30));
    return state;
}
} // namespace

QStringList lendingDemoCodes()
{
    return {QStringLiteral("LENDCODE01"), QStringLiteral("LENDCODE02")};
}

void registerLendingActions(SimulatorRouter *router)
{
    // The handlers capture this pointer by value, so they all work on the same state and keep it
    // alive after this function returns.
    const std::shared_ptr<LendingState> state = seededState();

    router->addAction(kLendingPath, QStringLiteral("authorize"),
                      SimulatorRouter::withSession([state](SimulatorData &data, const SimulatorRequest &request) {
                          // Only "account" selects a loan to a named user; another or missing type
                          // makes a loan by code.
                          const bool toAccount = request.value(QStringLiteral("authorize_type")) == QLatin1String("account");
                          const QString user = request.value(QStringLiteral("authorized_user"));
                          const qint64 days = request.value(QStringLiteral("expire_time")).toLongLong();
                          // The term must be 1 to 365 days. Text that is not a number converts to
                          // 0 and is refused here too, before any phone is touched.
                          if (days <= 0 || days > 365 || (toAccount && user.isEmpty()))
                              return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
                          QJsonArray success, fail;
                          for (const QString &uuid : lendingIds(request)) {
                              QJsonObject *phone = lendablePhone(data, uuid);
                              // Only a phone with auth 0 or no auth can be lent, which rules out
                              // phones already lent and borrowed ones. An id sent twice succeeds
                              // once and then fails, because the first pass has set auth to "1".
                              // Failures are listed per phone and the reply still has rc 0.
                              if (!phone || phone->value(QLatin1String("auth")).toString().toInt() != 0) {
                                  fail.append(QJsonObject{{"guestuuid", uuid}});
                                  continue;
                              }
                              Lending lending;
                              lending.guestuuid = uuid;
                              lending.nametag = phone->value(QLatin1String("nametag")).toString();
                              lending.expiretime = QDateTime::currentSecsSinceEpoch() + days * 86400;
                              // By code, each phone gets its own, padded to four digits: the first
                              // is DEMOAUTH0001.
                              if (toAccount)
                                  lending.authuser = user;
                              else
                                  lending.authcode = QStringLiteral("DEMOAUTH%1").arg(state->nextCode++, 4, 10, QLatin1Char('0'));
                              state->lentOut.append(lending);
                              phone->insert(QStringLiteral("auth"), QStringLiteral("1"));
                              success.append(QJsonObject{{"guestuuid", uuid}});
                          }
                          return QJsonObject{{"rc", 0}, {"data", QJsonObject{{"success", success}, {"fail", fail}}}};
                      }));

    router->addAction(kLendingPath, QStringLiteral("authList"),
                      SimulatorRouter::withSession([state](SimulatorData &, const SimulatorRequest &) {
                          // "authing" carries the phones lent out and "authed" the borrowed ones,
                          // including an offer not accepted yet.
                          QJsonArray authing, authed;
                          for (const Lending &lending : qAsConst(state->lentOut))
                              authing.append(lendingRecord(lending));
                          for (const Lending &lending : qAsConst(state->borrowed))
                              authed.append(lendingRecord(lending));
                          return QJsonObject{{"rc", 0}, {"data", QJsonObject{{"authing", authing}, {"authed", authed}}}};
                      }));

    router->addAction(kLendingPath, QStringLiteral("accept"),
                      SimulatorRouter::withSession([state](SimulatorData &data, const SimulatorRequest &request) {
                          const QString uuid = request.value(QStringLiteral("guestuuid"));
                          for (Lending &lending : state->borrowed) {
                              // An offer can be accepted once; a repeat, or an unknown id, falls
                              // through to kArgumentInvalid.
                              if (lending.guestuuid == uuid && lending.status != 1) {
                                  lending.status = 1;
                                  addBorrowedPhone(data, lending);
                                  return SimulatorReply::rcObject(0);
                              }
                          }
                          return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
                      }));

    router->addAction(kLendingPath, QStringLiteral("refuse"),
                      SimulatorRouter::withSession([state](SimulatorData &data, const SimulatorRequest &request) {
                          const QStringList uuids = lendingIds(request);
                          for (int i = state->borrowed.size() - 1; i >= 0; --i) {
                              if (uuids.contains(state->borrowed.at(i).guestuuid)) {
                                  // The phone goes first because its id is read from the record
                                  // that the next line removes. An offer not accepted yet has no
                                  // phone in the list, and then only the record goes.
                                  removeBorrowedPhone(data, state->borrowed.at(i).guestuuid);
                                  state->borrowed.removeAt(i);
                              }
                          }
                          return SimulatorReply::rcObject(0);
                      }));

    router->addAction(kLendingPath, QStringLiteral("revert"),
                      SimulatorRouter::withSession([state](SimulatorData &data, const SimulatorRequest &request) {
                          const QStringList uuids = lendingIds(request);
                          for (int i = state->lentOut.size() - 1; i >= 0; --i) {
                              const QString uuid = state->lentOut.at(i).guestuuid;
                              if (!uuids.contains(uuid))
                                  continue;
                              // Setting auth back to "0" makes the phone lendable again. If it is
                              // no longer in a group, the record is still dropped.
                              if (QJsonObject *phone = lendablePhone(data, uuid))
                                  phone->insert(QStringLiteral("auth"), QStringLiteral("0"));
                              state->lentOut.removeAt(i);
                          }
                          return SimulatorReply::rcObject(0);
                      }));

    router->addAction(kLendingPath, QStringLiteral("activationCode"),
                      SimulatorRouter::withSession([state](SimulatorData &data, const SimulatorRequest &request) {
                          QJsonArray success, fail;
                          // Empty parts are kept here, so an empty field or a stray dash comes
                          // back as a failed empty code.
                          const QStringList codes = request.value(QStringLiteral("auth_code")).split(QLatin1Char('-'));
                          for (const QString &code : codes) {
                              if (state->pendingCodes.contains(code)) {
                                  // Taking the code out of the map makes it single-use. The loan
                                  // starts at status 1 and the phone is listed at once, with no
                                  // accept step.
                                  Lending lending = state->pendingCodes.take(code);
                                  lending.status = 1;
                                  state->borrowed.append(lending);
                                  addBorrowedPhone(data, lending);
                                  success.append(code);
                              } else {
                                  // Tells a used code (-4) from an unknown one (-2) by the
                                  // borrowed records: LENDCODE01 sent twice in one request
                                  // succeeds, then fails with -4. After the phone is refused its
                                  // record is gone and the code gives -2. The test for an empty
                                  // code is needed because the seeded offer has an empty authcode
                                  // and would otherwise match.
                                  bool used = false;
                                  for (const Lending &lending : qAsConst(state->borrowed))
                                      used = used || (!code.isEmpty() && lending.authcode == code);
                                  fail.append(QJsonObject{{"code", code}, {"status", used ? -4 : -2}});
                              }
                          }
                          return QJsonObject{{"rc", 0}, {"data", QJsonObject{{"success", success}, {"fail", fail}}}};
                      }));
}
