#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The reply texts the command-line verbs share.
namespace CommandReplies {

QString notLoggedIn();
QString uuidNeeded();
QString wrongParameters();
QString timedOut();
// The command server holds as many requests as it takes: this one is not carried out.
QString busy();

// A request to the service that got no usable answer (network error, empty
// reply, unreadable JSON).
QString requestFailed();
// The service refused: the user's text of its result code.
QString serviceRefused(int rc);
// The service's answer did not come within waitMs; the request was sent.
QString serviceSilent(int waitMs);
// What the service's reply body says: empty for rc 0, else the line above
// that tells why not.
QString serviceOutcome(const QByteArray &body);
// ExecCmd was given a list where it takes one phone.
QString onePhoneOnly(const QString &list);

// Why some phones got no command: "ERROR: ", the verb's feature text with the
// phones lacking the feature, " and " when both lists hold phones, the
// phones not in normal operation, and "."; empty when both lists are empty.
QString refusal(const QString &featureText, const QStringList &withoutFeature, const QStringList &notNormal);
// "ERROR: ", the parts that are not empty joined with " and ", and "."; empty
// when every part is.
QString refusal(const QStringList &parts);

// Ids a phone list named that the phone model does not hold: each named once,
// with how many of the listed ids they were.
QString unknownPhones(const QStringList &uuids, int count, int listed);
// The reply for a list with unknown ids: a line that names them, then the
// reply for the phones that were known, if any.
QString withUnknownPhones(const QString &unknown, const QString &reply);

} // namespace CommandReplies
