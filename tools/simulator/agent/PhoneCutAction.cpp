/*
 * Registers the simulator route that cuts a phone's channels: the optional last word of the path
 * becomes a four-byte alarm, which goes to the agent together with the phone id, and the number
 * the agent returns is answered as JSON.
 */
#include "PhoneCutAction.h"

#include "PhoneAgentServer.h"
#include "SimulatorRouter.h"

#include <QJsonObject>
#include <QRegularExpressionMatch>
#include <QtEndian>

namespace {
// The ping channel's alarm codes, four bytes little-endian.
QByteArray alarm(const QString &word)
{
    qint32 code = 0;
    if (word == QLatin1String("anotheruser"))
        code = 1;
    else if (word == QLatin1String("timeout"))
        code = 2;
    // A path without an alarm word ends here, so the agent gets an empty array and not four zero
    // bytes.
    if (code == 0)
        return QByteArray();
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(code, bytes.data());
    return bytes;
}
} // namespace

void registerPhoneCutAction(SimulatorRouter *router, PhoneAgentServer *agent)
{
    router->addPage(QStringLiteral("/sim/cutphone/(\\w{1,32})(?:/(timeout|anotheruser))?"),
                    [agent](SimulatorData &, const SimulatorRequest &, const QRegularExpressionMatch &match) {
                        const int cut = agent->cutPhone(match.captured(1), alarm(match.captured(2)));
                        return SimulatorReply::json(QJsonObject{{"rc", 0}, {"cut", cut}});
                    });
}
