/*
 * Writes a phone switch's request to the console and reads the reply into start parameters;
 * neither function keeps state.
 */
#include "startup/PhoneSwitch.h"

#include <QDebug>
#include <QJsonParseError>

QString switchRequestText(qint64 pid, const QString &ownUuid, const QString &targetUuid, int offset)
{
    // Process 42 with own id A and step -1 gives "switchnext##42##A##offset-1"; with target B it
    // gives "switchnext##42##A##B".
    const QString head = QStringLiteral("switchnext##%1##%2").arg(pid).arg(ownUuid);
    if (!targetUuid.isEmpty())
        return QStringLiteral("%1##%2").arg(head, targetUuid);
    return QStringLiteral("%1##offset%2").arg(head).arg(offset);
}

SwitchAnswer readSwitchAnswer(const QString &answer)
{
    SwitchAnswer result;
    const QByteArray text = answer.toUtf8();
    // Decoded only as a test: decodeStartText gets the undecoded text.
    if (QByteArray::fromBase64(text).isEmpty()) {
        qDebug() << "switch command failed";
        return result;
    }
    QJsonParseError error;
    const QJsonObject object = decodeStartText(text, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "param parse error" << error.error << error.errorString();
        return result;
    }
    result.params = PhoneStartParams::fromJson(object);
    // The params are filled by now, but valid stays false.
    if (result.params.uuid.isEmpty())
        return result;
    result.deviceType = result.params.effectiveDeviceType();
    result.valid = true;
    return result;
}
