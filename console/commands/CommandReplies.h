#pragma once

#include <QString>
#include <QStringList>

// The reply texts the command-line verbs share.
namespace CommandReplies {

QString notLoggedIn();
QString uuidNeeded();
QString wrongParameters();
QString timedOut();

// Why some phones got no command: "ERROR: ", the verb's feature text with the
// phones lacking the feature, " and " when both lists hold phones, the
// phones not in normal operation, and "."; empty when both lists are empty.
QString refusal(const QString &featureText, const QStringList &withoutFeature, const QStringList &notNormal);
// "ERROR: ", the parts that are not empty joined with " and ", and "."; empty
// when every part is.
QString refusal(const QStringList &parts);

} // namespace CommandReplies
