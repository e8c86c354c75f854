/*
 * Decides which names and files may go into batch app commands, reads the phones' replies and
 * tracks the progress of a batch. A batch is a map from item key to one record per phone, starting
 * at status -1; recording a reply turns that into 1 or 0, and the next key for a phone is the
 * first in map order still at -1. Records are found by uuid or by the phone's index in the list
 * given to startResults. The caller owns the map; no batch state is kept here.
 */
#include "batch_dialogs/BatchAppRules.h"

#include "phone_model/FileManager.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace BatchAppRules {

namespace {
const QString kFailure = QStringLiteral("Not receive complete result");
}

bool isPackageName(const QString &name)
{
    // \A and \z bind the whole text, where $ would also accept a line end after the name. At least
    // one dot is needed: "com.a1" passes, "com", "1a.b" and "a..b" do not.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+\\z"));
    return pattern.match(name).hasMatch();
}

QList<PackageLine> readPackageList(const QString &reply)
{
    QList<PackageLine> lines;
    for (QString line : reply.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("package:")))
            line.remove(0, 8);
        // Empty fields are kept so that they count: "com.a.b###Name######" still gives four
        // fields, the last two empty.
        const QStringList fields = line.split(QStringLiteral("###"), Qt::KeepEmptyParts);
        if (fields.size() != 4 || !isPackageName(fields.at(0)))
            continue;
        lines.append({ fields.at(0), fields.at(1) });
    }
    return lines;
}

bool isXapk(const QString &fileName)
{
    return QFileInfo(fileName).suffix() == QLatin1String("xapk");
}

QStringList installFiles(const QStringList &cloudFileNames)
{
    QStringList files;
    for (const QString &name : cloudFileNames) {
        if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')) || name.contains(QChar(0)))
            continue;
        if (matchFileType(QFileInfo(name).suffix(), 0))
            files.append(name);
    }
    // Names that differ only in case compare equal and keep their cloud order.
    std::stable_sort(files.begin(), files.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return files;
}

QString replyText(const QByteArray &reply)
{
    const int zero = reply.indexOf('\0');
    return QString::fromLocal8Bit(zero < 0 ? reply : reply.left(zero));
}

int resultStatus(const QString &replyText)
{
    return replyText.contains(kFailure) ? 0 : 1;
}

QByteArray installResult(const QByteArray &first, const QByteArray &second)
{
    // The second reply is not checked, so when both deliveries failed the caller still gets a
    // failed reply.
    return first.contains(kFailure.toLatin1()) ? second : first;
}

Results startResults(const QStringList &keys, const QStringList &uuids)
{
    QList<PhoneResult> records;
    for (const QString &uuid : uuids)
        records.append({ uuid, -1 });
    Results results;
    for (const QString &key : keys)
        results.insert(key, records);
    return results;
}

bool recordResult(Results &results, const QString &key, const QString &uuid, const QString &replyText)
{
    auto it = results.find(key);
    if (it == results.end())
        return false;
    for (PhoneResult &record : *it) {
        if (record.uuid == uuid) {
            record.status = resultStatus(replyText);
            break;
        }
    }
    return true;
}

QString nextKey(const Results &results, const QString &uuid)
{
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        for (const PhoneResult &record : it.value()) {
            if (record.uuid == uuid && record.status < 0)
                return it.key();
        }
    }
    return QString();
}

bool recordAt(Results &results, const QString &key, int position, const QString &replyText, bool *firstResult)
{
    *firstResult = false;
    auto it = results.find(key);
    if (it == results.end())
        return false;
    // A position outside the list still returns true, with firstResult left false. A repeated
    // reply overwrites the status but also leaves firstResult false, so a caller can count a
    // record once.
    if (position >= 0 && position < it->size()) {
        PhoneResult &record = (*it)[position];
        *firstResult = record.status < 0;
        record.status = resultStatus(replyText);
    }
    return true;
}

QString nextKeyAt(const Results &results, int position)
{
    if (position < 0)
        return QString();
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        if (position < it->size() && it->at(position).status < 0)
            return it.key();
    }
    return QString();
}

bool allAnswered(const Results &results)
{
    for (const QList<PhoneResult> &records : results) {
        for (const PhoneResult &record : records) {
            if (record.status < 0)
                return false;
        }
    }
    return true;
}

Tally tally(const QList<PhoneResult> &records)
{
    // Failed records count as done too: statuses 1, 0 and -1 give done 2, total 3, failed 1.
    Tally t;
    t.total = records.size();
    for (const PhoneResult &record : records) {
        if (record.status >= 0)
            ++t.done;
        if (record.status == 0)
            ++t.failed;
    }
    return t;
}

} // namespace BatchAppRules
