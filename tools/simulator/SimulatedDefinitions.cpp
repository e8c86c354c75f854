#include "SimulatedDefinitions.h"

#include "DefaultDbScript.h"
#include "storage/DatabaseHelpers.h"

#include <QDebug>
#include <QFile>
#include <QTemporaryDir>

namespace {
QByteArray buildSimulatedDefinitions()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("RaVadurDef.db"));
    QString error;
    if (!folder.isValid()
        || !DefaultDbScript::build(path, DefaultDbScript::sql(), getDatabasePassword(), &error)) {
        qWarning().noquote() << "simulator: default database not built:" << error;
        return QByteArray();
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QByteArray simulatedDefinitions()
{
    static const QByteArray bytes = buildSimulatedDefinitions();
    return bytes;
}
