// A downloaded gzip file unpacked to disk: whatever the bytes, the target is
// either the whole output within the limit or not there at all.
#include "FuzzSupport.h"

#include "util/GzipFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    static QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("in.png.gz"));
    const QString to = dir.filePath(QStringLiteral("out.png"));
    QFile::remove(to);
    {
        QFile in(from);
        if (!in.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        in.write(FuzzSupport::bytes(data, size));
    }
    const qint64 limit = 1 << 20;
    const bool ok = gunzipFile(from, to, limit);
    if (!ok && QFile::exists(to))
        FuzzSupport::fail("a failed unpacking left its output");
    if (ok && QFile(to).size() > limit)
        FuzzSupport::fail("the output grew past the limit");
    if (QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() > 2)
        FuzzSupport::fail("a temporary file was left behind");
    return 0;
}
