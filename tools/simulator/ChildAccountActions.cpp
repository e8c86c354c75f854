/*
 * Keeps the account's child accounts, a JSON array of objects in the simulator's data. Each
 * handler finds a child by its user name, changes a copy of the object and puts it back into the
 * array, because Qt's JSON values are copies and not references. The handlers are wrapped in
 * withSession and check their arguments before they write, so a refused request leaves the array
 * as it was. Phones belong to the account's groups; a child holds only a list of their ids.
 */
#include "ChildAccountActions.h"

#include "SimulatorRouter.h"

#include <QJsonArray>
#include <QSet>

namespace {
const QString kChildAccountPath = QStringLiteral("/accessctrl.php");

// A missing key, an empty string and a value that is not a string all give the fallback, since
// toString turns each of them into an empty string.
QString textOr(const QJsonObject &child, const char *key, const QString &fallback)
{
    const QString value = child.value(QLatin1String(key)).toString();
    return value.isEmpty() ? fallback : value;
}

// A child as the list reply carries it: every value a JSON string, the phones an array.
QJsonObject listRecord(const QJsonObject &child)
{
    // The fields are picked one by one, which keeps the password hash and the tokens of the stored
    // child out of the reply. A child without an alias shows its ramname instead.
    const QString ramname = child.value(QLatin1String("ramname")).toString();
    return QJsonObject{{"username", child.value(QLatin1String("username")).toString()},
                       {"ramname", ramname},
                       {"alias", textOr(child, "alias", ramname)},
                       {"regdate", textOr(child, "regdate", QStringLiteral("1700000000"))},
                       {"ramCtrl", textOr(child, "ramCtrl", QStringLiteral("0"))},
                       {"multilogin", textOr(child, "multilogin", QStringLiteral("0"))},
                       {"list", child.value(QLatin1String("list")).toArray()}};
}

// The place of the child whose user name is given; -1 when none.
int childIndex(const QJsonArray &children, const QString &username)
{
    for (int i = 0; i < children.size(); ++i) {
        if (children.at(i).toObject().value(QLatin1String("username")).toString() == username)
            return i;
    }
    return -1;
}

// Compares the name with both the ramname and the user name of every child, so a new child cannot
// take a name that another one goes by in either field.
bool nameTaken(const QJsonArray &children, const QString &name)
{
    for (const QJsonValue &value : children) {
        const QJsonObject child = value.toObject();
        if (child.value(QLatin1String("ramname")).toString() == name
            || child.value(QLatin1String("username")).toString() == name)
            return true;
    }
    return false;
}

QJsonObject rcOnly(int code)
{
    return QJsonObject{{"rc", code}};
}

// Gathers the ids over all groups. As a set it makes the lookup for each requested phone quick,
// and an id present in two groups counts once.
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
    router->addAction(kChildAccountPath, QStringLiteral("authList"), SimulatorRouter::withSession([](SimulatorData &data, const SimulatorRequest &) {
                          // Without children the reply is still a success, with an empty array.
                          QJsonArray records;
                          for (const QJsonValue &child : data.account().children)
                              records.append(listRecord(child.toObject()));
                          return QJsonObject{{"rc", 0}, {"data", records}};
                      }));

    // The child's phones become exactly the list sent; ramname names the child by its user name.
    router->addAction(kChildAccountPath, QStringLiteral("authorize"), SimulatorRouter::withSession([](SimulatorData &data,
                                                                         const SimulatorRequest &request) {
                          const QString ramname = request.value(QStringLiteral("ramname"));
                          // The ids come joined by "-", so an id cannot contain a hyphen itself.
                          // Empty parts are skipped: "a1--b2-" gives a1 and b2, and an empty value
                          // gives no ids, which takes all phones from the child.
                          const QStringList uuids =
                              request.value(QStringLiteral("guestuuid")).split(QLatin1Char('-'), Qt::SkipEmptyParts);
                          const QSet<QString> known = phoneIds(data);
                          // All ids are checked before the child is touched; one unknown id
                          // refuses the whole request instead of lending the rest.
                          for (const QString &uuid : uuids) {
                              if (!known.contains(uuid))
                                  return QJsonObject{{"rc", SimulatorRouter::kArgumentInvalid}};
                          }
                          // Has to be a reference: on a copy, the replace below would not reach
                          // the stored account.
                          QJsonArray &children = data.account().children;
                          for (int i = 0; i < children.size(); ++i) {
                              QJsonObject child = children.at(i).toObject();
                              if (child.value(QLatin1String("username")).toString() != ramname)
                                  continue;
                              // The old list is overwritten, not merged, so a caller that adds one
                              // phone must send the earlier ones too. An id sent twice is stored
                              // twice.
                              child.insert(QStringLiteral("list"), QJsonArray::fromStringList(uuids));
                              children.replace(i, child);
                              return QJsonObject{{"rc", 0}};
                          }
                          return QJsonObject{{"rc", SimulatorRouter::kArgumentInvalid}};
                      }));

    // A new child: its name, the hash of its password, a user name of the
    // account's and tokens of its own; it may log in at once.
    router->addAction(kChildAccountPath, QStringLiteral("registerRam"), SimulatorRouter::withSession([](SimulatorData &data,
                                                                           const SimulatorRequest &request) {
                          const QString ramname = request.value(QStringLiteral("ramname"));
                          const QString hash = request.value(QStringLiteral("rampassword"));
                          QJsonArray &children = data.account().children;
                          // An account "demo" and a ramname "kid" give the user name "demo.kid".
                          // The other actions look the child up by this longer name, not by "kid".
                          const QString username = data.account().username + QLatin1Char('.') + ramname;
                          // Both names are tested, since the joined user name may equal a name
                          // already in use even when the ramname alone is free.
                          if (ramname.isEmpty() || hash.isEmpty() || nameTaken(children, ramname)
                              || nameTaken(children, username))
                              return rcOnly(SimulatorRouter::kArgumentInvalid);
                          // Both tokens are derived from the user name, so a child registered
                          // again under the same user name gets the same tokens. The phone list
                          // starts empty until authorize fills it.
                          children.append(QJsonObject{{"ramname", ramname},
                                                      {"passwordHash", hash},
                                                      {"username", username},
                                                      {"usertoken", username + QStringLiteral("-user-token")},
                                                      {"accesstoken", username + QStringLiteral("-channel-token")},
                                                      {"alias", ramname},
                                                      {"list", QJsonArray()}});
                          return rcOnly(0);
                      }));

    // ramname names the child by its user name, as in authorize.
    router->addAction(kChildAccountPath, QStringLiteral("removeRam"), SimulatorRouter::withSession([](SimulatorData &data,
                                                                         const SimulatorRequest &request) {
                          QJsonArray &children = data.account().children;
                          const int at = childIndex(children, request.value(QStringLiteral("ramname")));
                          if (at < 0)
                              return rcOnly(SimulatorRouter::kArgumentInvalid);
                          // The whole record goes, tokens and phone list included; the phones
                          // themselves stay in the account's groups. Later children move up one
                          // place, so an index must not be kept across this call.
                          children.removeAt(at);
                          return rcOnly(0);
                      }));

    router->addAction(kChildAccountPath, QStringLiteral("changeRamPass"), SimulatorRouter::withSession([](SimulatorData &data,
                                                                             const SimulatorRequest &request) {
                          QJsonArray &children = data.account().children;
                          const int at = childIndex(children, request.value(QStringLiteral("ramname")));
                          const QString hash = request.value(QStringLiteral("rampassword"));
                          // An empty hash is refused, as in registerRam, so a child is not left
                          // without a password.
                          if (at < 0 || hash.isEmpty())
                              return rcOnly(SimulatorRouter::kArgumentInvalid);
                          // Only the hash is replaced in the copy; the child's tokens and phones
                          // stay as they were.
                          QJsonObject child = children.at(at).toObject();
                          child.insert(QStringLiteral("passwordHash"), hash);
                          children.replace(at, child);
                          return rcOnly(0);
                      }));
}
