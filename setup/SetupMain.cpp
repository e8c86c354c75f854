// The setup program proper, which Crandel loads once it may (start/main.cpp).
#include "ProgramTrust.h"
#include "SetupOptions.h"
#include "SetupRunner.h"
#include "TrustWalk.h"
#include "platform/UserRuntimeFolder.h"
#include "ui/SetupDialog.h"
#include "ui/SetupTexts.h"
#include "widgets/AppStyle.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

#include <sys/stat.h>

namespace {
// Incomplete: the installation is gone, but files it could not take were kept (and named).
enum ExitCode { Done = 0, Failed = 1, BadCommandLine = 2, Cancelled = 3, Incomplete = 4 };

void installTexts(QCoreApplication *app)
{
    // English is the only language there is; other language options fall back to it.
    auto *english = new QTranslator(app);
    if (english->load(QStringLiteral(":/lang/devod_en.qm")))
        QCoreApplication::installTranslator(english);
}

// Root's toolkit takes plug-ins from Qt's installation alone, not from the
// program's folder, which Qt adds to its library paths when the application
// object is made. Qt drops it there only when it was among the paths it
// started from and the list set here leaves it out, so it is named as such
// for that one moment (the environment names no other: Crandel cleared it).
void keepToQtsOwnPlugins()
{
    const QString programFolder = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).canonicalPath();
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(programFolder));
    QCoreApplication::libraryPaths();
    qunsetenv("QT_PLUGIN_PATH");
    QCoreApplication::setLibraryPaths({QLibraryInfo::location(QLibraryInfo::PluginsPath)});
}

int finish(const SetupResult &result)
{
    if (result.ok()) {
        const QString notes = setupNotesText(result);
        if (!notes.isEmpty())
            std::fprintf(stdout, "%s\n", notes.toLocal8Bit().constData());
        return Done;
    }
    std::fprintf(stderr, "%s\n", setupErrorText(result).toLocal8Bit().constData());
    if (result.error == SetupError::RemovalIncomplete)
        return Incomplete;
    return result.error == SetupError::BadOption ? BadCommandLine : Failed;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int crandelMain(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const SetupOptions options = SetupOptions::parse(arguments);
    // Nothing setup makes may be changed by another user, whatever mask it was
    // started with. A user's own installation keeps their settings and logins
    // beside the programs: there nobody else may even read what setup makes.
    ::umask(::umask(0) | (SetupRunner::isAdministrator() ? 022 : 077));

    if (SetupRunner::isAdministrator()) {
        // Crandel checked its folder before it loaded anything of it; this
        // is every library loaded since, wherever the loader found it.
        QString program;
        const ProgramTrust::Finding finding = ProgramTrust::checkRunning(&program);
        if (!finding.ok()) {
            std::fprintf(stderr, "%s\n", TrustWalk::refusal(QFile::encodeName(program).toStdString(), finding).c_str());
            return Failed;
        }
        // The desktop's theme would load the toolkit modules the settings in
        // the user's home name, for a root started with that home.
        QGuiApplication::setDesktopSettingsAware(false);
    }
    // Every form of the package's scripts' own option but theirs is refused,
    // asking for help included.
    if (options.help && !options.packaged) {
        std::fputs(SetupOptions::usage().toLocal8Bit().constData(), stdout);
        return Done;
    }
    if (SetupRunner::isAdministrator())
        keepToQtsOwnPlugins();

    // The toolkit gets no option of the command line: setup reads its own
    // above, and one such as -platformpluginpath would name a plug-in to load.
    static int toolkitArgc = 1;
    static char *toolkitArgv[] = {argv[0], nullptr};

    // Silent runs need no display: they run from package scripts. Neither
    // does any other form of theirs, which is refused on standard error.
    QCoreApplication::setApplicationVersion(QStringLiteral(CRANDEL_VERSION));
    if (options.silent || options.packaged) {
        QCoreApplication app(toolkitArgc, toolkitArgv);
        installTexts(&app);
        SetupRunner runner(options);
        return finish(runner.run());
    }

    if (SetupRunner::isAdministrator()) {
        // Crandel gave root's window the X display alone.
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "Crandel: no display to show the window on (DISPLAY is not set); /S runs without one\n");
            return Failed;
        }
        // Root's runtime folder, the one root's programs find without one handed down.
        if (!UserRuntimeFolder::provideOrSay("Crandel"))
            return Failed;
    }
    QApplication app(toolkitArgc, toolkitArgv);
    installTexts(&app);
    loadStyle();
    SetupRunner runner(options);
    if (options.mode == SetupOptions::Uninstall && options.error.isEmpty()) {
        bool removeUserData = false;
        const QString folder = options.folder.isEmpty() ? SetupRunner::ownFolder() : options.folder;
        if (!SetupDialog::confirmRemoval(folder, &removeUserData))
            return Cancelled;
        runner.setRemoveUserData(removeUserData);
    }
    SetupDialog dialog(&runner, options.mode == SetupOptions::Uninstall ? QCoreApplication::translate("SetupDialog", "Title_SetupRemove")
                                                                          : QCoreApplication::translate("SetupDialog", "Title_SetupInstall"));
    return finish(dialog.runAndWait());
}
