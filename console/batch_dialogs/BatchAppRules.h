#pragma once

#include "batch_dialogs/PhoneResult.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The rules of the batch app dialogs, apart from their widgets.
namespace BatchAppRules {

// Results per item key; QMap walks its keys in the order a phone takes them.
using Results = QMap<QString, QList<PhoneResult>>;

struct PackageLine
{
    QString package;
    QString appName;
};

// A phone's answer to the package list: "package:" prefix optional, four
// "###" fields per line. Lines of another shape, and package names that
// could carry more than a name into a shell line, are skipped.
QList<PackageLine> readPackageList(const QString &reply);
bool isPackageName(const QString &name);

// The installable cloud files in the order the table shows them: apk and
// xapk only, stably by lower-cased name; names that cannot go into a shell
// line whole (line ends, NUL) are left out.
QStringList installFiles(const QStringList &cloudFileNames);
bool isXapk(const QString &fileName);

// A reply as a dialog reads it: local 8-bit, up to the first zero byte.
QString replyText(const QByteArray &reply);
// 1 when the reply arrived whole, 0 when its delivery failed.
int resultStatus(const QString &replyText);
// Of an apk's two replies, the first unless its delivery failed.
QByteArray installResult(const QByteArray &first, const QByteArray &second);

// A fresh batch: one record per phone, none answered, for every key.
Results startResults(const QStringList &keys, const QStringList &uuids);
// Records the result of key on uuid; false when the batch has no such key.
bool recordResult(Results &results, const QString &key, const QString &uuid, const QString &replyText);
// The key the phone takes next, empty when it has nothing left.
QString nextKey(const Results &results, const QString &uuid);
bool allAnswered(const Results &results);

// The same for the phone at position in the list the batch started with
// (-1: not in it), for batches of many phones. recordAt answers whether a
// record went from no result to one.
bool recordAt(Results &results, const QString &key, int position, const QString &replyText,
              bool *firstResult);
QString nextKeyAt(const Results &results, int position);

struct Tally
{
    int done = 0;
    int total = 0;
    int failed = 0;
};
Tally tally(const QList<PhoneResult> &records);

} // namespace BatchAppRules
