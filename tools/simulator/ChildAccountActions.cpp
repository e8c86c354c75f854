#include "ChildAccountActions.h"

#include "SimulatorRouter.h"

#include <QJsonArray>
#include <QSet>

namespace {
const QString kPath = QStringLiteral("/accessctrl.php");

QString textOr(const QJsonObject &child, const char *key, const QString &fallback)
{
    const QString value = child.value(QLatin1String(key)).toString();
    return value.isEmpty() ? fallback : value;
}

// A child as the list reply carries it: every value a JSON string, the phones an array.
QJsonObject listRecord(const QJsonObject &child)
{
    const QString ramname = child.value(QLatin1String("ramname")).toString();
    return QJsonObject{{"username", child.value(QLatin1String("username")).toString()},
                       {"ramname", ramname},
                       {"alias", textOr(child, "alias", ramname)},
                       {"regdate", textOr(child, "regdate", QStringLiteral("1700000000"))},
                       {"ramCtrl", textOr(child, "ramCtrl", QStringLiteral("0"))},
                       {"multilogin", textOr(child, "multilogin", QStringLiteral("0"))},
                       {"list", child.value(QLatin1String("list")).toArray()}};
}

QSet<QString> phoneIds(const SimulatorData &data)
{
    QSet<QString> ids;
    for (const SimulatorData::Group &group : data.groups()) {
        for (const QJsonObject &phone : group.phones)
            ids.insert(phone.value(QLatin1String("guestuuid")).toString());
    }
    return ids;
}
} // namespace

void registerChildAccountActions(SimulatorRouter *router)
{
    router->addAction(kPath, QStringLiteral("authList"), SimulatorRouter::withSession([](SimulatorData &data, const SimulatorRequest &) {
                          QJsonArray records;
                          for (const QJsonValue &child : data.account().children)
                              records.append(listRecord(child.toObject()));
                          return QJsonObject{{"rc", 0}, {"data", records}};
                      }));

    // The child's phones become exactly the list sent; ramname names the child by its user name.
    router->addAction(kPath, QStringLiteral("authorize"), SimulatorRouter::withSession([](SimulatorData &data,
                                                                         const SimulatorRequest &request) {
                          const QString ramname = request.value(QStringLiteral("ramname"));
                          const QStringList uuids =
                              request.value(QStringLiteral("guestuuid")).split(QLatin1Char('-'), Qt::SkipEmptyParts);
                          const QSet<QString> known = phoneIds(data);
                          for (const QString &uuid : uuids) {
                              if (!known.contains(uuid))
                                  return QJsonObject{{"rc", SimulatorRouter::kArgumentInvalid}};
                          }
                          QJsonArray &children = data.account().children;
                          for (int i = 0; i < children.size(); ++i) {
                              QJsonObject child = children.at(i).toObject();
                              if (child.value(QLatin1String("username")).toString() != ramname)
                                  continue;
                              child.insert(QStringLiteral("list"), QJsonArray::fromStringList(uuids));
                              children.replace(i, child);
                              return QJsonObject{{"rc", 0}};
                          }
                          return QJsonObject{{"rc", SimulatorRouter::kArgumentInvalid}};
                      }));
}
