#pragma once

// For tests that link the simulator (tests/tools and the like): header only,
// so the support library itself does not need the simulator.

#include "SimulatorData.h"
#include "SimulatorRouter.h"

#include "web_api/RequestSigner.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace SimulatorTestData {
// The secret the tests' routers check signatures with.
inline const QString kSecret = QStringLiteral("simulator-test-secret");

// The demo account as the simulator ships it.
inline QByteArray demoData()
{
    QFile file(QStringLiteral(SIMULATOR_DATA_DIR "/demo.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QJsonObject replyOf(const SimulatorReply &reply)
{
    return QJsonDocument::fromJson(reply.body).object();
}

// A request to path with action and fields, signed with kSecret; with the
// demo session's username and accessToken when session is set.
inline SimulatorRequest signedRequest(const QString &path, const QString &action, QStringList fields,
                                      bool session, const QString &accessToken)
{
    fields << "action=" + action << "channel=7c8b0000" << "system=windows";
    if (session)
        fields << "username=demo" << "accesstoken=" + accessToken;
    SimulatorRequest request;
    request.path = path;
    request.form = SimulatorRouter::parseForm(signRequestParams(fields, kSecret));
    return request;
}
} // namespace SimulatorTestData
