/*
 * Turns the text of one request into a call on CameraUsers and the outcome into a reply word.
 * reply() parses, checks the command and then the name, and only then touches the users, so a
 * refused request changes nothing.
 */
#include "server/CameraRequest.h"

#include "server/CameraUsers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

// The replies are the monitor's wire words, which its clients compare as they
// are written: the misspelt "paramter" among them.
const char CameraRequest::InvalidParameter[] = "ERROR: paramter invalid !";
const char CameraRequest::InvalidName[] = "ERROR: invalid vmName !";
const char CameraRequest::InvalidCommand[] = "ERROR: invalid cmdId !";
const char CameraRequest::Started[] = "SUCCESS";
const char CameraRequest::StartFailed[] = "ERROR";
const char CameraRequest::Finished[] = "FINISHED";

bool CameraRequest::parse(const QString &text, CameraRequest *request)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    // An array such as [5] parses too, but gives an empty object here: cmd becomes 0 and reply()
    // answers InvalidCommand.
    const QJsonObject object = document.object();
    request->cmd = object.value(QStringLiteral("cmd")).toVariant().toInt();
    request->vmName = object.value(QStringLiteral("vmName")).toVariant().toString();
    request->isLandscape = object.value(QStringLiteral("isLandscape")).toVariant().toBool();
    return true;
}

bool CameraRequest::isWhole(const QByteArray &bytes)
{
    QJsonParseError error {};
    // Text cut short, such as {"cmd":5 without its brace, is an error as well, which is how a
    // reader knows to go on gathering.
    QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError;
}

QString CameraRequest::reply(const QString &text, CameraUsers &users)
{
    CameraRequest request;
    if (!parse(text, &request))
        return QLatin1String(InvalidParameter);
    // Checked before the name: a request with cmd 9 and no vmName gets InvalidCommand.
    if (request.cmd != StartCommand && request.cmd != StopCommand)
        return QLatin1String(InvalidCommand);
    if (request.vmName.isEmpty())
        return QLatin1String(InvalidName);
    if (request.cmd == StopCommand) {
        // A stop has no failure: the answer is Finished even for a phone that was not using the
        // camera.
        users.stopCamera(request.vmName);
        return QLatin1String(Finished);
    }
    if (users.startCamera(request.vmName, request.isLandscape))
        return QLatin1String(Started);
    // The window shows the user why; it takes anything but the start word as a refusal.
    const QString why = users.startProblem();
    return why.isEmpty() ? QLatin1String(StartFailed) : QLatin1String(StartFailed) + QLatin1String(": ") + why;
}
