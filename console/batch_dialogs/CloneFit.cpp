/*
 * Compares two package records to decide on a clone and words a refusal for the user and for the
 * log, without keeping state.
 */
#include "batch_dialogs/CloneFit.h"

#include "phone_model/LentPhones.h"
#include "shell/ServiceResultCodes.h"

#include <QCoreApplication>

namespace CloneFit {

bool fits(const PackageInfo &source, const PackageInfo &destination, const QString &destinationModule)
{
    if (source.package_type == destination.package_type)
        return true;
    for (const QString &entry : source.allow_upgrade) {
        const QStringList parts = entry.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        if (parts.size() < 2 || parts.at(0) != destinationModule)
            continue;
        bool ok = false;
        // For destination module "m2", the entry "m2-1" fits, while "m2-0", "m3-1" and "m2" are
        // passed over. Parts after the second are not read.
        if (parts.at(1).toInt(&ok, 10) == 1 && ok)
            return true;
    }
    return false;
}

QString refusalText(int rc, const QStringList &lentNames)
{
    if (lentNames.isEmpty())
        return errorCodeText(rc);
    return QCoreApplication::translate("BatchCloneDialog", "Tips_CloneRefusedLent", nullptr, lentNames.size())
        .arg(LentPhones::joined(lentNames));
}

QString refusalLogLine(int rc, const QStringList &lentNames)
{
    // Unlike the user's text, the log line keeps the code even when lent phones are named.
    QString line = QStringLiteral("clone refused (rc %1)").arg(rc);
    if (!lentNames.isEmpty())
        line += QStringLiteral(": lent to this account by another: ") + LentPhones::joined(lentNames);
    return line;
}

} // namespace CloneFit
