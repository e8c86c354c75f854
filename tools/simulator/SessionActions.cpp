#include "SessionActions.h"

#include "SimulatorRouter.h"

namespace {
const QString kAccountPath = QStringLiteral("/account.php");

QJsonObject rc(int code)
{
    return QJsonObject{{"rc", code}};
}

// The child account whose session the request names, or an empty object.
QJsonObject childSession(const SimulatorData &data, const SimulatorRequest &request)
{
    for (const QJsonValue &value : data.account().children) {
        const QJsonObject child = value.toObject();
        if (child.value(QLatin1String("username")).toString() == request.value(QStringLiteral("username"))
            && child.value(QLatin1String("usertoken")).toString() == request.value(QStringLiteral("accesstoken")))
            return child;
    }
    return QJsonObject();
}

// A child account sees its own name and tokens, no phone number and no
// main-account settings.
QJsonObject childInfo(const QJsonObject &child)
{
    return QJsonObject{
        {"accesstoken", child.value(QLatin1String("accesstoken"))},
        {"usertoken", child.value(QLatin1String("usertoken"))},
        {"alias", child.value(QLatin1String("ramname"))},
        {"isram", "1"},
        {"multilogin", "0"},
    };
}

using Handler = SimulatorRouter::Handler;

// Main-account sessions only.
Handler mainSession(Handler handler)
{
    return [handler](SimulatorData &data, const SimulatorRequest &request) {
        if (!SimulatorRouter::isSession(data, request))
            return rc(SimulatorRouter::kTokenExpired);
        return handler(data, request);
    };
}
} // namespace

void registerSessionActions(SimulatorRouter *router)
{
    router->addAction(kAccountPath, QStringLiteral("getuserinfo"),
                      [](SimulatorData &data, const SimulatorRequest &request) {
                          if (SimulatorRouter::isSession(data, request))
                              return QJsonObject{{"rc", 0}, {"data", data.account().info}};
                          const QJsonObject child = childSession(data, request);
                          if (child.isEmpty())
                              return rc(SimulatorRouter::kTokenExpired);
                          return QJsonObject{{"rc", 0}, {"data", childInfo(child)}};
                      });

    router->addAction(kAccountPath, QStringLiteral("heartbeat"),
                      [](SimulatorData &data, const SimulatorRequest &request) {
                          const bool known =
                              SimulatorRouter::isSession(data, request) || !childSession(data, request).isEmpty();
                          return rc(known ? 0 : SimulatorRouter::kTokenExpired);
                      });

    router->addAction(kAccountPath, QStringLiteral("updateMultiLogin"),
                      mainSession([](SimulatorData &data, const SimulatorRequest &request) {
                          const QString value = request.value(QStringLiteral("multilogin"));
                          if (value != QLatin1String("0") && value != QLatin1String("1"))
                              return rc(SimulatorRouter::kArgumentInvalid);
                          data.account().info.insert(QStringLiteral("multilogin"), value);
                          return rc(0);
                      }));

    router->addAction(kAccountPath, QStringLiteral("updateuserinfo"),
                      mainSession([](SimulatorData &data, const SimulatorRequest &request) {
                          data.account().info.insert(QStringLiteral("alias"), request.value(QStringLiteral("alias")));
                          return rc(0);
                      }));
}
