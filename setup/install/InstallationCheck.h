#pragma once

#include "SetupResult.h"

#include <QString>

class FolderDescriptor;
struct InstallManifest;

// Whether a folder holding a valid record is an installation setup made
// there. A record is a plain file naming its own folder that anyone could
// write, digests included: the programs themselves must lie there with the
// digests setup recorded when it installed them.
namespace InstallationCheck {

// name in the folder is a plain file, reached through real folders alone,
// whose SHA-256 is the one the record holds for it.
bool isAsInstalled(const InstallManifest &manifest, const FolderDescriptor &folder, const QString &name);

// None when the programs are there as installed, or, for a removal that was
// cut short, the setup program is and the other programs are gone.
// ProgramsChanged when the record lacks their digests, or one is missing,
// changed or a link. Looked at in the folder held open, or else in the
// record's folder walked as FolderDescriptor walks a path.
SetupResult verify(const InstallManifest &manifest, const FolderDescriptor &folder);
SetupResult verify(const InstallManifest &manifest);

// The folder holds nothing but what an installation holds: its record, the
// payload's names and what the programs write. An earlier installation whose
// record predates the digests may be installed over when it passes this.
bool holdsOnlyInstallationNames(const QString &folder);

} // namespace InstallationCheck
