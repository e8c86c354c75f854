/*
 * Decides whether a click may open a phone, gathers what the phone's window needs and hands it to
 * PhoneWindowProcesses. The calls fit together from decideOpen through buildStartParams and
 * windowArguments to startPhoneWindow, with loggableStartParams making a masked copy of the
 * parameters on the side. The functions keep no state between calls; user and model data come from
 * the singletons UserManager and PhoneManager.
 */
#include "preview/PhoneWindowLaunch.h"

#include "phone_model/ItemInfo.h"
#include "phone_model/PackageInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleUtils.h"
#include "shell/PhoneWindowProcesses.h"
#include "util/AppFolder.h"

namespace PhoneWindowLaunch {

// Refusal is tested first, so a phone that is both cloning and optimizing is refused without the
// restart tip. A waitState of -1 means no wait; 0 or -2 refuses like any other value.
OpenDecision decideOpen(const TileState &state)
{
    if (!state.hasPhone || state.emptyTile || state.waitState != -1 || state.maintaining || state.cloning
        || state.inAssistance || state.noClick)
        return OpenDecision::Refuse;
    if (state.optimizing)
        return OpenDecision::DeepRestartTip;
    return OpenDecision::Open;
}

bool releaseIsDrag(const QPoint &start, const QPoint &end)
{
    const int unset = -65535;
    if (start == end)
        return false;
    // Without this test an unset end would lie more than 65000 pixels from a real start, and a
    // plain click would pass for a drag.
    if (end.y() == unset || start.x() == unset || start.y() == unset || end.x() == unset)
        return false;
    // From (100, 50) to (109, 50) is still a click, to (110, 50) is a drag.
    return qAbs(start.x() - end.x()) > 9 || qAbs(start.y() - end.y()) > 9;
}

QJsonObject buildStartParams(const ItemInfo &phone, int sizeType, bool syncOpen, const QStringList &syncUuids)
{
    const UserManager *user = UserManager::getInstance();
    const PhoneManager *model = PhoneManager::getInstance();
    const ItemInfo *storage = model->storagePhone;
    const PackageInfo package = model->getPackageInfo(phone.module);

    QJsonObject params;
    params.insert(QStringLiteral("uuid"), phone.guestuuid);
    // sizeType is the orientation plus twice the size kind, so the remainder is the orientation: 5
    // gives 1.
    params.insert(QStringLiteral("orientation"), sizeType % 2);
    params.insert(QStringLiteral("username"), user->username);
    params.insert(QStringLiteral("token"), user->accesstoken);
    params.insert(QStringLiteral("nametag"), phone.nametag);
    params.insert(QStringLiteral("ip"), phone.getIp());
    params.insert(QStringLiteral("port"), phone.getPort());
    // Without a storage phone the three dummy keys still go out, as empty strings and port 0.
    params.insert(QStringLiteral("dummyuuid"), storage ? storage->guestuuid : QString());
    params.insert(QStringLiteral("dummyip"), storage ? storage->getIp() : QString());
    params.insert(QStringLiteral("dummyport"), storage ? storage->getPort() : 0);
    params.insert(QStringLiteral("rtcip"), phone.signal_ip);
    params.insert(QStringLiteral("rtcport"), phone.signal_port);
    params.insert(QStringLiteral("rtcurl"), user->signalUrl);
    params.insert(QStringLiteral("stun"), phone.stun);
    params.insert(QStringLiteral("syncuuids"), syncUuids.join(QLatin1Char(';')));
    params.insert(QStringLiteral("feature"), phone.feature);
    params.insert(QStringLiteral("featuresupport"), package.feature_support);
    params.insert(QStringLiteral("module"), phone.module);
    params.insert(QStringLiteral("modulename"), phone.module_name);
    params.insert(QStringLiteral("moduletag"), phone.module_tag);
    params.insert(QStringLiteral("devicetype"), phone.deviceType);
    params.insert(QStringLiteral("canupgrade"), !package.allow_upgrade.isEmpty());
    params.insert(QStringLiteral("selectoperator"), user->newWan);
    params.insert(QStringLiteral("syncopen"), syncOpen);
    params.insert(QStringLiteral("suffix"), instanceSuffix());
    return params;
}

QJsonObject loggableStartParams(QJsonObject params)
{
    // params is the function's own copy, so the caller's object keeps its token; an object without
    // a token does not gain the key.
    if (params.contains(QStringLiteral("token")))
        params.insert(QStringLiteral("token"), QStringLiteral("***"));
    return params;
}

QStringList windowArguments(const QString &definedScale, double scale)
{
    QStringList arguments{QStringLiteral("-p"), QStringLiteral("-")};
    // definedScale only decides whether the option is passed; the number comes from scale, so 1.25
    // gives "-s 1.25".
    if (!definedScale.isEmpty())
        arguments << QStringLiteral("-s") << QString::number(scale, 'g', 6);
    return arguments;
}

QString windowProgram()
{
    return AppFolder::filePath(phoneWindowProgramName());
}

void startPhoneWindow(const QString &uuid, const QByteArray &startText, const QStringList &arguments)
{
    PhoneWindowProcesses::instance()->start(uuid, windowProgram(), arguments, startText);
}

void bringPhoneWindowForward(const QString &uuid)
{
    PhoneWindowProcesses::instance()->bringForward(uuid);
}

} // namespace PhoneWindowLaunch
