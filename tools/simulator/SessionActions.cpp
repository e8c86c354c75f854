/*
 * Handles three account actions: one reports whether the request still has a live session, and two
 * write a field of the account's info. The first checks the session itself, as it also accepts
 * child accounts; the others rely on the withSession wrapper. The written values stay in the
 * shared simulator data.
 */
#include "SessionActions.h"

#include "SimulatorRouter.h"

namespace {
const QString kAccountPath = QStringLiteral("/account.php");

} // namespace

void registerSessionActions(SimulatorRouter *router)
{
    router->addAction(kAccountPath, QStringLiteral("heartbeat"),
                      [](SimulatorData &data, const SimulatorRequest &request) {
                          // The child lookup runs only if the request is not the account's own
                          // session; an empty result means that no child matched.
                          const bool known = SimulatorRouter::isSession(data, request)
                              || !SimulatorRouter::childSession(data, request).isEmpty();
                          return SimulatorReply::rcObject(known ? 0 : SimulatorRouter::kTokenExpired);
                      });

    router->addAction(kAccountPath, QStringLiteral("updateMultiLogin"),
                      SimulatorRouter::withSession([](SimulatorData &data, const SimulatorRequest &request) {
                          const QString value = request.value(QStringLiteral("multilogin"));
                          // Compared as text, so "01", "true" and an empty value are refused and
                          // the stored setting stays.
                          if (value != QLatin1String("0") && value != QLatin1String("1"))
                              return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
                          data.account().info.insert(QStringLiteral("multilogin"), value);
                          return SimulatorReply::rcObject(0);
                      }));

    router->addAction(kAccountPath, QStringLiteral("updateuserinfo"),
                      SimulatorRouter::withSession([](SimulatorData &data, const SimulatorRequest &request) {
                          data.account().info.insert(QStringLiteral("alias"), request.value(QStringLiteral("alias")));
                          return SimulatorReply::rcObject(0);
                      }));
}
