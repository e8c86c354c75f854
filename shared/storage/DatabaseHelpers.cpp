#include "storage/DatabaseHelpers.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"

#include <QSqlError>
#include <QSqlTableModel>

namespace {
// The default key is put together at run time, so that it never stands
// whole in the library.
QString defaultDatabasePassword()
{
    static const char *const pieces[] = {"zN8&", "!xW9", "Lc3e", "tR2m", "kP4$", "Qv7#"};
    static const int order[] = {5, 3, 1, 4, 0, 2};
    QString key;
    for (int index : order)
        key += QLatin1String(pieces[index]);
    return key;
}
} // namespace

QString getDatabasePassword()
{
    const QString configured =
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Security::database_password).toString();
    // An empty key would store the databases in plain.
    return configured.isEmpty() ? defaultDatabasePassword() : configured;
}

void fetchAllRows(QSqlTableModel *model)
{
    if (!model)
        return;
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

QString databaseInitErrorText(const QString &tip, const QSqlError &error)
{
    const QString code = QString::number(error.nativeErrorCode().toInt());
    // Without a translation the tip has no places for the details.
    return tip.contains(QLatin1String("%2")) ? tip.arg(code, error.text())
                                             : tip + QStringLiteral(" (%1) %2").arg(code, error.text());
}
