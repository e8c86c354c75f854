/*
 * Walks the source tree that DEVOD_SOURCE_DIR names at build time and collects the path and UTF-8
 * text of the .cpp and .h files it can open.
 */
#include "ProductSources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

QList<ProductSource> productSources()
{
    const QDir root(QStringLiteral(DEVOD_SOURCE_DIR));
    QList<ProductSource> sources;
    QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // Paths are relative to the root, so just the top level counts: build-debug/a.cpp is
        // skipped, src/build/a.cpp is kept.
        if (relative.startsWith(QLatin1String("build")) || relative.startsWith(QLatin1String("tests/"))
            || relative.startsWith(QLatin1String("third_party/")) || relative.startsWith(QLatin1Char('.')))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        sources.append({relative, QString::fromUtf8(file.readAll())});
    }
    return sources;
}
