/*
 * Signs the demo account and its children in by password or text-message code and hands out the
 * tokens kept in SimulatorData. These handlers are registered without a session check, since a
 * client has no session before it signs in. They share one LoginState: a code request must come
 * first, because it records the number that the code login and the password reset later look for,
 * and a reset stores the hash that password logins are compared with from then on.
 */
#include "LoginActions.h"

#include "SimulatorRouter.h"

#include "login/AccountConventions.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace {
const QString kLoginAccountPath = QStringLiteral("/account.php");
const QString kSmsPath = QStringLiteral("/sendsms.php");

// Service result codes these actions answer with.
constexpr int kLoginRefused = -4;
constexpr int kLoginInvalidSmsCode = -8;
constexpr int kNotRegistered = -34;

// What the actions change while the simulator runs: passwords set anew and
// the numbers a code was sent to.
struct LoginState
{
    // Empty means the password was not reset, and the hash is then made from the demo account's
    // own password.
    QString mainHash;
    QHash<QString, QString> childHashes;
    // Numbers are added by the code request and stay here, so one request covers later code logins
    // and resets alike.
    QSet<QString> codesSent;
};

QJsonObject loginReply(const QString &username, const QString &usertoken, const QString &accesstoken)
{
    return QJsonObject{
        {"rc", 0},
        {"data", QJsonObject{{"username", username}, {"usertoken", usertoken}, {"accesstoken", accesstoken}}}};
}

QString demoPhone(const SimulatorData &data)
{
    return data.account().info.value(QLatin1String("phonenumber")).toString();
}

// Gives the hash that a login must send: the one stored by a reset if there is one, else that of
// the configured password.
QString mainHash(const LoginState &state, const SimulatorData &data)
{
    return state.mainHash.isEmpty() ? hashAccountPassword(data.account().password) : state.mainHash;
}

QJsonObject mainLogin(const SimulatorData &data)
{
    const SimulatorData::Account &account = data.account();
    return loginReply(account.username, account.usertoken, account.accesstoken);
}

// Needs both a number that a code was requested for and the demo code itself; the right code for a
// number not in codesSent is refused.
bool codeAccepted(const LoginState &state, const SimulatorRequest &request)
{
    const QString phone = request.value(QStringLiteral("phonenumber"));
    return state.codesSent.contains(phone) && request.value(QStringLiteral("smscode")) == loginDemoSmsCode();
}
} // namespace

// The one code accepted for every number; no message is sent, so the user has to learn it from
// here.
QString loginDemoSmsCode()
{
    return QStringLiteral("246810");
}

void registerLoginActions(SimulatorRouter *router)
{
    // Shared by the handlers that capture it, which keep it alive after registration; a reset is
    // lost when they go.
    auto state = std::make_shared<LoginState>();

    router->addAction(kSmsPath, QString(), [state](SimulatorData &data, const SimulatorRequest &request) {
        const QString phone = request.value(QStringLiteral("phonenumber"));
        // A number has 11 characters and starts with 1; others are refused before they are
        // recorded.
        if (phone.size() != 11 || !phone.startsWith(QLatin1Char('1')))
            return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
        // With check set to 1 the number must be the demo account's. Without it, another number is
        // recorded too, and is turned down as not registered only when it is used.
        if (request.value(QStringLiteral("check")) == QLatin1String("1") && phone != demoPhone(data))
            return SimulatorReply::rcObject(kNotRegistered);
        state->codesSent.insert(phone);
        return SimulatorReply::rcObject(0);
    });

    router->addAction(kLoginAccountPath, QStringLiteral("login"), [state](SimulatorData &data, const SimulatorRequest &request) {
        // The presence of a username field decides how the account is looked up, and with it the
        // error: an unknown name gets the same -4 as a wrong password, an unknown number gets -34.
        const bool byName = request.has(QStringLiteral("username"));
        const bool known = byName ? request.value(QStringLiteral("username")) == data.account().username
                                  : request.value(QStringLiteral("phonenumber")) == demoPhone(data);
        if (!known)
            return SimulatorReply::rcObject(byName ? kLoginRefused : kNotRegistered);
        if (request.value(QStringLiteral("password")) != mainHash(*state, data))
            return SimulatorReply::rcObject(kLoginRefused);
        return mainLogin(data);
    });

    router->addAction(kLoginAccountPath, QStringLiteral("smslogin"),
                      [state](SimulatorData &data, const SimulatorRequest &request) {
                          // The code is checked before the number, so an unknown number gets -34
                          // only with an accepted code, and -8 otherwise.
                          if (!codeAccepted(*state, request))
                              return SimulatorReply::rcObject(kLoginInvalidSmsCode);
                          if (request.value(QStringLiteral("phonenumber")) != demoPhone(data))
                              return SimulatorReply::rcObject(kNotRegistered);
                          return mainLogin(data);
                      });

    router->addAction(kLoginAccountPath, QStringLiteral("ramlogin"), [state](SimulatorData &data, const SimulatorRequest &request) {
        const QString name = request.value(QStringLiteral("ramname"));
        for (const QJsonValue &value : data.account().children) {
            const QJsonObject child = value.toObject();
            // The first child with the name decides: a wrong password ends the search with a
            // refusal, the same answer as for an unknown name.
            if (child.value(QLatin1String("ramname")).toString() != name)
                continue;
            // Children made or changed from the console keep only the hash they were sent.
            const QString sentHash = child.value(QLatin1String("passwordHash")).toString();
            // A stored passwordHash comes first; a child without one is matched against a hash
            // made from its plain password.
            const QString hash = !sentHash.isEmpty()
                ? sentHash
                : state->childHashes.value(name, hashAccountPassword(child.value(QLatin1String("password")).toString()));
            if (request.value(QStringLiteral("password")) != hash)
                return SimulatorReply::rcObject(kLoginRefused);
            return loginReply(child.value(QLatin1String("username")).toString(),
                              child.value(QLatin1String("usertoken")).toString(),
                              child.value(QLatin1String("accesstoken")).toString());
        }
        return SimulatorReply::rcObject(kLoginRefused);
    });

    // Resets, changes and first passwords alike: the number, a code sent to it
    // and the new hash.
    router->addAction(kLoginAccountPath, QStringLiteral("forgotpassword"),
                      [state](SimulatorData &data, const SimulatorRequest &request) {
                          const QString password = request.value(QStringLiteral("password"));
                          // An empty value must not be stored, as an empty mainHash stands for a
                          // password that was not reset.
                          if (password.isEmpty())
                              return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
                          // Here the number is checked before the code, the other way round from
                          // smslogin, so an unknown number gets -34 whatever code comes with it.
                          if (request.value(QStringLiteral("phonenumber")) != demoPhone(data))
                              return SimulatorReply::rcObject(kNotRegistered);
                          if (!codeAccepted(*state, request))
                              return SimulatorReply::rcObject(kLoginInvalidSmsCode);
                          // Stored as received, without hashing again, because login compares the
                          // sent value with it directly.
                          state->mainHash = password;
                          return SimulatorReply::rcObject(0);
                      });
}
