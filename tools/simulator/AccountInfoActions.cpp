/*
 * Answers getuserinfo in one of two forms. The account's own session is tried first and gets the
 * whole info object without its tokens; otherwise a child session gets a small object built from
 * the child's record.
 */
#include "AccountInfoActions.h"

#include "SimulatorRouter.h"

namespace {
// A child's own account information; its phones' video is the account's.
QJsonObject childInfo(const QJsonObject &child, const QJsonObject &account)
{
    // Built from named keys rather than copied, so a key added to the child's record or the
    // account does not show up here by itself.
    return QJsonObject{
        {"alias", child.value(QLatin1String("ramname"))},
        {"isram", "1"},
        {"multilogin", "0"},
        {"signalUrl", account.value(QLatin1String("signalUrl"))},
    };
}
} // namespace

void registerAccountInfoActions(SimulatorRouter *router)
{
    router->addAction(QStringLiteral("/account.php"), QStringLiteral("getuserinfo"),
                      [](SimulatorData &data, const SimulatorRequest &request) {
                          if (SimulatorRouter::isSession(data, request)) {
                              // The session tokens travel only in the login reply.
                              QJsonObject info = data.account().info;
                              // info is a copy, so removing keys leaves the stored account
                              // untouched.
                              info.remove(QStringLiteral("accesstoken"));
                              info.remove(QStringLiteral("usertoken"));
                              return QJsonObject { { "rc", 0 }, { "data", info } };
                          }
                          const QJsonObject child = SimulatorRouter::childSession(data, request);
                          // An empty object means that no child matched either, which is answered
                          // as an expired session.
                          if (child.isEmpty())
                              return QJsonObject { { "rc", SimulatorRouter::kTokenExpired } };
                          return QJsonObject { { "rc", 0 }, { "data", childInfo(child, data.account().info) } };
                      });
}
