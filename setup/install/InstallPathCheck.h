#pragma once

#include "SetupResult.h"

#include <QString>
#include <QStringList>

// Whether a folder may become an installation folder: an absolute path that
// is neither "/", nor the home folder, nor a folder the system or the user's
// desktop relies on (nor a parent of one), reached without a link anyone but
// root could have made (FolderDescriptor's walk), not the package manager's,
// empty or an earlier installation of this system, on a volume with room and
// writable.
class InstallPathCheck
{
public:
    // The folders refused here, and their parents.
    static QStringList protectedFolders(const QString &home);

    // neededMiB: the size of what will be copied.
    static SetupResult check(const QString &path, qint64 neededMiB);
    // Path rules only, without looking at writability or free space. A
    // folder that the package manager filled is not asked to be empty, nor
    // the package manager whose it is.
    static SetupResult checkPlace(const QString &path, const QString &home, bool mustBeEmpty = true);

    // The path with its existing part resolved through links; empty when that
    // cannot be done.
    static QString resolved(const QString &path);
    // The deepest folder of the path that exists.
    static QString existingAncestor(const QString &path);

    // Whether root/relative is reached through real folders alone: relative
    // is a plain relative path without "." or "..", and every part of it but
    // the last is a folder that is no link, or missing. The last part may be
    // anything, a link included: it is never followed.
    static bool reachedWithoutLinks(const QString &root, const QString &relative);
};
