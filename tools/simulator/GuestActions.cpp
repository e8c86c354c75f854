/*
 * Answers the phone and group requests of one service page by turning request fields into calls on
 * SimulatorData, which holds the data between requests. Registration goes through a small helper
 * that puts the account's session check in front of a handler; the device list is registered
 * without it, because a child session may read that list too, filtered to its lent phones. Most
 * changes reduce the success flag from SimulatorData to a reply code, so the rules on valid ids
 * and groups are decided there and not here.
 */
#include "GuestActions.h"

#include "SimulatorData.h"
#include "SimulatorRouter.h"

#include <QJsonArray>
#include <QSet>

namespace {
const QString kPath = QStringLiteral("/userguest.php");

// Folds a refusal by SimulatorData, whatever its cause, into the one code kArgumentInvalid;
// success is rc 0.
QJsonObject result(bool ok)
{
    return QJsonObject{{"rc", ok ? 0 : SimulatorRouter::kArgumentInvalid}};
}

// Several phones arrive in one field joined by dashes, so "a-b" gives two ids. Empty parts are
// dropped: a missing value or a trailing dash adds no empty id, and the list may be empty.
QStringList uuidsOf(const SimulatorRequest &request)
{
    return request.value(QStringLiteral("guestuuid")).split(QLatin1Char('-'), Qt::SkipEmptyParts);
}

// A child account sees only the phones lent to it, each in its group; groups
// without such a phone are left out, but for the storage group, seen whole.
QJsonArray lentTo(const QJsonArray &groups, const QJsonObject &child)
{
    const QSet<QString> lent = SimulatorData::lentUuids(child);
    QJsonArray visible;
    for (const QJsonValue &value : groups) {
        QJsonObject group = value.toObject();
        // Tested before the phones are filtered, so the storage group stays even when it holds no
        // phone lent to the child.
        if (group.value(QLatin1String("groupid")).toString() == SimulatorData::kStorageGroupId) {
            visible.append(group);
            continue;
        }
        QJsonArray phones;
        for (const QJsonValue &phone : group.value(QLatin1String("list")).toArray()) {
            if (lent.contains(phone.toObject().value(QLatin1String("guestuuid")).toString()))
                phones.append(phone);
        }
        if (phones.isEmpty())
            continue;
        // The group is a copy of the JSON value, so putting the shortened list in it changes this
        // reply only, while its other fields go out as they were.
        group.insert(QStringLiteral("list"), phones);
        visible.append(group);
    }
    return visible;
}
} // namespace

void registerGuestActions(SimulatorRouter *router)
{
    router->setSignForm(kPath, SimulatorRouter::SignForm::Encoded);
    // Actions added through this helper run their handler behind withSession, so the handlers
    // below do no session check of their own.
    auto add = [router](const char *action, SimulatorRouter::Handler handler) {
        router->addAction(kPath, QLatin1String(action), SimulatorRouter::withSession(std::move(handler)));
    };

    // Registered directly because two kinds of session are accepted. The account's session gets
    // the full list; failing that, a child session gets the filtered one, and a request with
    // neither ends with kTokenExpired. The module list is the same for both.
    router->addAction(kPath, QStringLiteral("getuserguest"), [](SimulatorData &data, const SimulatorRequest &request) {
        QJsonArray groups = data.guestList();
        if (!SimulatorRouter::isSession(data, request)) {
            const QJsonObject child = SimulatorRouter::childSession(data, request);
            if (child.isEmpty())
                return QJsonObject{{"rc", SimulatorRouter::kTokenExpired}};
            groups = lentTo(groups, child);
        }
        return QJsonObject{
            {"rc", 0},
            {"data", QJsonObject{{"guest_list", groups}, {"module_list", data.moduleList()}}},
        };
    });
    add("modifynametag", [](SimulatorData &data, const SimulatorRequest &request) {
        // Whether a position was sent is passed on separately, since toInt() gives 0 for a missing
        // position as well as for a sent 0.
        const bool numbered = request.has(QStringLiteral("position"));
        return result(data.renamePhones(uuidsOf(request), request.value(QStringLiteral("nametag")),
                                        request.value(QStringLiteral("position")).toInt(), numbered));
    });
    add("addgroupname", [](SimulatorData &data, const SimulatorRequest &request) {
        // An empty name is turned away before addGroup is called, so no group is created for it.
        const QString name = request.value(QStringLiteral("groupname"));
        if (name.isEmpty())
            return result(false);
        // The service sends the new id as a number.
        return QJsonObject{{"rc", 0}, {"data", QJsonObject{{"groupid", data.addGroup(name).toInt()}}}};
    });
    add("grouprename", [](SimulatorData &data, const SimulatorRequest &request) {
        return result(data.renameGroup(request.value(QStringLiteral("groupid")),
                                       request.value(QStringLiteral("groupname"))));
    });
    add("deletegroupname", [](SimulatorData &data, const SimulatorRequest &request) {
        return result(data.deleteGroup(request.value(QStringLiteral("groupid"))));
    });
    add("modifygroupname", [](SimulatorData &data, const SimulatorRequest &request) {
        return result(data.movePhones(uuidsOf(request), request.value(QStringLiteral("groupid"))));
    });
    add("clone", [](SimulatorData &data, const SimulatorRequest &request) {
        // The source is appended to the targets for one check, so a single lent phone among them
        // refuses the whole request before anything is cloned.
        const QString source = request.value(QStringLiteral("guestfrom"));
        // Cloning a lent phone, or onto one, is its owner's.
        if (!data.lentToAccount(uuidsOf(request) << source).isEmpty())
            return SimulatorReply::rcObject(SimulatorRouter::kNotOwnPhone);
        return result(data.clonePhones(uuidsOf(request), source));
    });
    add("deleteexpireguest", [](SimulatorData &data, const SimulatorRequest &request) {
        return result(data.deleteExpired(uuidsOf(request)));
    });
    // Takes the field as one id without splitting it at dashes, unlike the actions that use
    // uuidsOf. The same holds for the three actions after it.
    add("acceptassistance", [](SimulatorData &data, const SimulatorRequest &request) {
        return result(data.setPhoneField(request.value(QStringLiteral("guestuuid")), QStringLiteral("assistance"),
                                         QStringLiteral("2")));
    });
    add("cancelassistance", [](SimulatorData &data, const SimulatorRequest &request) {
        return result(data.setPhoneField(request.value(QStringLiteral("guestuuid")), QStringLiteral("assistance"),
                                         QStringLiteral("0")));
    });
    // Migration and restore take the phone into maintenance until the next change.
    add("outmigration", [](SimulatorData &data, const SimulatorRequest &request) {
        return result(data.setPhoneField(request.value(QStringLiteral("guestuuid")), QStringLiteral("status"),
                                         QStringLiteral("1")));
    });
    add("restore", [](SimulatorData &data, const SimulatorRequest &request) {
        return result(data.setPhoneField(request.value(QStringLiteral("guestuuid")), QStringLiteral("status"),
                                         QStringLiteral("1")));
    });
}
