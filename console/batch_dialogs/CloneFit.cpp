#include "batch_dialogs/CloneFit.h"

#include <QStringList>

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
        if (parts.at(1).toInt(&ok, 10) == 1 && ok)
            return true;
    }
    return false;
}

} // namespace CloneFit
