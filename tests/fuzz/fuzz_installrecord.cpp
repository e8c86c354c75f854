// An installation's record (uninstall.ini) as any program of the user may
// write it into a folder that names itself: what a removal would believe.
#include "FuzzSupport.h"

#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/InstallationCheck.h"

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
    for (auto it = manifest.digests.cbegin(); it != manifest.digests.cend(); ++it) {
        if (!InstallLayout::isPayloadName(it.key()))
            FuzzSupport::fail("a digest kept for a file setup never installs");
        if (it.value().size() != 64 || it.value() != it.value().toLower())
            FuzzSupport::fail("a digest kept that is no SHA-256");
    }
    // No program lies in the folder: whatever the record says, it is no installation.
    if (manifest.isValid() && InstallationCheck::verify(manifest).ok())
        FuzzSupport::fail("a record alone taken for an installation");
    return 0;
}
