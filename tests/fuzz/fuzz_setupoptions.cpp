// The setup program's command line, its words split at zero bytes, and the
// folder it names put through the installation folder's rules.
#include "FuzzSupport.h"

#include "SetupOptions.h"
#include "install/InstallPathCheck.h"
#include "install/Installer.h"

#include <QDir>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    QStringList arguments;
    // Zero bytes side by side give empty words, and an empty input still gives one empty word, so
    // the parser meets those too.
    for (const QByteArray &word : FuzzSupport::bytes(data, size).split('\0'))
        arguments << QString::fromUtf8(word);
    const SetupOptions options = SetupOptions::parse(arguments);
    // A refused command line ends the run here; the checks below hold only for options that were
    // accepted.
    if (!options.error.isEmpty())
        return 0;
    if (!options.package.isEmpty() && options.sha256.isEmpty())
        FuzzSupport::fail("a package without its digest");
    for (const QString &word : {options.channel, options.androidVer, options.gameId}) {
        // Only words that isValidWord accepts are held to this; a refused word may contain
        // anything.
        if (Installer::isValidWord(word) && (word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('='))))
            FuzzSupport::fail("a word that would break the settings it is written to");
    }
    const QString home = QStringLiteral("/home/fuzz");
    if (InstallPathCheck::checkPlace(options.folder, home, false).ok()) {
        const QString real = InstallPathCheck::resolved(options.folder);
        for (const QString &folder : InstallPathCheck::protectedFolders(home)) {
            // With /home/fuzz protected, /home fails because "/home/" starts it, while /ho passes
            // since "/ho/" does not. The root needs its own test: with the slash added it becomes
            // "//", which no such path starts with.
            if (real == folder || folder.startsWith(real + QLatin1Char('/')) || real == QLatin1String("/"))
                FuzzSupport::fail("a protected folder, or a parent of one, taken for an installation");
        }
    }
    return 0;
}
