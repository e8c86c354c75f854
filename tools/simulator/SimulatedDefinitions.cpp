/*
 * Builds the default database from SQL text in a temporary folder and returns the file's bytes,
 * which are kept for the rest of the process. The major version has to be set before the first
 * request for the bytes, because the SQL is put together only then.
 */
#include "SimulatedDefinitions.h"

#include "DefaultDbScript.h"
#include "storage/DatabaseHelpers.h"

#include <QDebug>
#include <QFile>
#include <QTemporaryDir>

namespace {
// At 0 the SQL text is used as it stands; above 0 the update statement is appended to it.
int g_major = 0;

// Items the shipped games use, moved far enough to see on the overlay.
QString newerReleaseSql(int major)
{
    return QStringLiteral("update keymappings set version = '%1.0', wasd_x = wasd_x + 80, "
                          "keyItem_1_x = keyItem_1_x - 120, keyItem_1_y = keyItem_1_y - 60, "
                          "keyItem_touch_slide_1_x = keyItem_touch_slide_1_x - 120, shot_x = shot_x - 120;\n")
        .arg(major);
}

QByteArray buildSimulatedDefinitions()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("RaVadurDef.db"));
    QString error;
    if (!folder.isValid()
        || !DefaultDbScript::build(path,
                                   DefaultDbScript::sql() + QLatin1Char('\n') + (g_major > 0 ? newerReleaseSql(g_major) : QString()),
                                   getDatabasePassword(), &error)) {
        qWarning().noquote() << "simulator: default database not built:" << error;
        return QByteArray();
    }
    // The folder is deleted when this function returns, so the whole file is read into memory
    // first.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QByteArray simulatedDefinitions()
{
    // Initialised on the first call only. An empty result of a failed build is kept as well and
    // not tried again.
    static const QByteArray bytes = buildSimulatedDefinitions();
    return bytes;
}

void setSimulatedDefinitionsMajor(int major)
{
    g_major = major;
}
