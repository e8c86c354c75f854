#include "AccountInfoActions.h"

#include "SimulatorRouter.h"

void registerAccountInfoActions(SimulatorRouter *router)
{
    router->addAction(QStringLiteral("/account.php"), QStringLiteral("getuserinfo"),
                      [](SimulatorData &data, const SimulatorRequest &request) {
                          if (!SimulatorRouter::isSession(data, request))
                              return QJsonObject { { "rc", SimulatorRouter::kTokenExpired } };
                          // The session tokens travel only in the login reply.
                          QJsonObject info = data.account().info;
                          info.remove(QStringLiteral("accesstoken"));
                          info.remove(QStringLiteral("usertoken"));
                          return QJsonObject { { "rc", 0 }, { "data", info } };
                      });
}
