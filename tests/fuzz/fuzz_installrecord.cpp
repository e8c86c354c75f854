// An installation's record (uninstall.ini) as any program of the user may
// write it into a folder that names itself: what a removal would take.
#include "FuzzSupport.h"

#include "install/InstallLayout.h"
#include "install/InstallManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    static QTemporaryDir folder;
    const QString canonical = QFileInfo(folder.path()).canonicalFilePath();
    {
        QFile record(InstallManifest::path(folder.path()));
        if (!record.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        // The folder's own name first, so that the rest of the record is read.
        record.write("[install]\nfolder=" + canonical.toUtf8() + '\n');
        record.write(FuzzSupport::bytes(data, size));
    }
    const InstallManifest manifest = InstallManifest::read(folder.path());
    if (manifest.isValid() && manifest.folder != canonical)
        FuzzSupport::fail("a record taken for another folder than its own");
    for (const QString &name : manifest.removableFiles()) {
        if (!InstallLayout::isInstalledFileName(name))
            FuzzSupport::fail("a removal taking a file setup never installs");
    }
    for (const QString &name : manifest.removableDataFolders()) {
        if (!InstallLayout::dataFolders().contains(name))
            FuzzSupport::fail("a removal taking a folder setup never makes");
    }
    return 0;
}
