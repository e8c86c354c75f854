#include "SetupRunner.h"

#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/Installer.h"
#include "install/PackageSource.h"
#include "removal/InstallationLog.h"
#include "removal/Uninstaller.h"
#include "ui/SetupTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include <unistd.h>

SetupRunner::SetupRunner(const SetupOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
}

bool SetupRunner::isAdministrator()
{
    return ::geteuid() == 0;
}

QString SetupRunner::ownFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool SetupRunner::isPackagesOwnRun() const
{
    const QString own = QFileInfo(ownFolder()).canonicalFilePath();
    return !own.isEmpty() && QFileInfo(m_options.folder).canonicalFilePath() == own
        && InstallManifest::read(m_options.folder, qEnvironmentVariable("DPKG_ROOT")).packaged;
}

SetupResult SetupRunner::run()
{
    if (!m_options.error.isEmpty())
        return SetupResult::failure(SetupError::BadOption, m_options.error);
    if (m_options.packaged && !isPackagesOwnRun())
        return SetupResult::failure(SetupError::BadOption, QStringLiteral("--packaged"));
    const bool removal = m_options.mode == SetupOptions::Uninstall;
    const SetupResult result = removal ? uninstall() : install();
    // The package's scripts run setup for the package manager, whose files
    // alone a purge removes: a log written then would outlive the package.
    if (m_options.packaged)
        return result;
    // Setup's log is what later proves an installation setup's own: the
    // folder goes in as its record names it.
    if (!removal && result.ok())
        InstallationLog::noteInstalled(m_folder);
    else if (removal && (result.ok() || result.error == SetupError::RemovalIncomplete)
             && !InstallManifest::read(m_folder).isValid())
        InstallationLog::noteRemoved(m_folder);
    else
        InstallationLog::noteFailed(m_folder, setupErrorText(result));
    return result;
}

SetupResult SetupRunner::install()
{
    m_folder = m_options.folder.isEmpty() ? InstallLayout::defaultFolder(isAdministrator()) : m_options.folder;
    Installer::Settings settings;
    settings.sourceFolder = ownFolder();
    settings.folder = m_folder;
    settings.createLinks = m_options.createLinks;
    settings.channel = m_options.channel;
    settings.androidVer = m_options.androidVer;
    settings.gameId = m_options.gameId;
    settings.administrator = isAdministrator();

    // The unpacked package lives until the installation has copied it.
    std::unique_ptr<QTemporaryDir> work;
    if (!m_options.package.isEmpty()) {
        work = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath()).filePath(InstallLayout::productName() + QStringLiteral("-setup-XXXXXX")));
        if (!work->isValid())
            return SetupResult::failure(SetupError::WriteFailed, QDir::tempPath());
        PackageSource source;
        connect(&source, &PackageSource::progress, this, [this](qint64 received, qint64 total) {
            const int percent = total > 0 ? int(received * 40 / total) : 0;
            emit progress(percent, tr("Lb_SetupDownloading"));
        });
        const QUrl url = QUrl::fromUserInput(m_options.package, QDir::currentPath(), QUrl::AssumeLocalFile);
        const SetupResult fetched = source.fetch(url, m_options.sha256, work->path(), &settings.sourceFolder);
        if (!fetched.ok())
            return fetched;
    }
    Installer installer(settings);
    connect(&installer, &Installer::progress, this, &SetupRunner::progress);
    const SetupResult result = installer.run();
    const InstallManifest made = InstallManifest::read(m_folder);
    if (made.isValid())
        m_folder = made.folder;
    return result;
}

SetupResult SetupRunner::uninstall()
{
    m_folder = m_options.folder.isEmpty() ? ownFolder() : m_options.folder;
    Uninstaller::Settings settings;
    settings.folder = m_folder;
    settings.ownFolder = ownFolder();
    settings.removeUserData = m_removeUserData;
    settings.everyUser = isAdministrator();
    // The package's scripts run for a package manager that may work on a
    // machine below a root of its own.
    settings.packaged = m_options.packaged;
    if (m_options.packaged)
        settings.packageRoot = qEnvironmentVariable("DPKG_ROOT");
    Uninstaller uninstaller(settings);
    connect(&uninstaller, &Uninstaller::progress, this, &SetupRunner::progress);
    // Returns once everything is done: the running setup program's own
    // files go last, from this process (its image stays mapped).
    const SetupResult result = uninstaller.run();
    if (!uninstaller.folder().isEmpty())
        m_folder = uninstaller.folder();
    return result;
}
