#include "SetupRunner.h"

#include "ProgramTrust.h"
#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/Installer.h"
#include "install/PackageSource.h"
#include "removal/InstallationLog.h"
#include "removal/Uninstaller.h"
#include "removal/UserAccount.h"
#include "ui/SetupTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <vector>

#include <grp.h>
#include <unistd.h>

namespace {
QString unsafeGroupName(gid_t group)
{
    struct group entry {};
    struct group *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return QFile::decodeName(found->gr_name);
    return QString::number(group);
}

QString unsafeUserName(uid_t user)
{
    UserAccount account;
    return lookUpUserAccount(user, &account) && !account.name.isEmpty() ? account.name : QString::number(user);
}
} // namespace

SetupRunner::SetupRunner(const SetupOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
}

bool SetupRunner::isAdministrator()
{
    return ::geteuid() == 0;
}

SetupResult SetupRunner::unsafeProgram(const ProgramTrust::Finding &finding, const QString &program)
{
    QString why;
    switch (finding.problem) {
    case ProgramTrust::Problem::None: return {};
    case ProgramTrust::Problem::OtherOwner:
        why = tr("Lb_SetupUnsafeOwner").arg(finding.path, unsafeUserName(finding.owner));
        break;
    case ProgramTrust::Problem::GroupWritable:
        why = tr("Lb_SetupUnsafeGroup").arg(finding.path, unsafeGroupName(finding.group));
        break;
    case ProgramTrust::Problem::EveryoneWritable: why = tr("Lb_SetupUnsafeEveryone").arg(finding.path); break;
    case ProgramTrust::Problem::Unverifiable: why = tr("Lb_SetupUnsafeUnverifiable").arg(finding.path); break;
    }
    const QString packaged
        = QDir(InstallLayout::defaultFolder(true)).filePath(InstallLayout::setupProgramFiles().first());
    return SetupResult::failure(SetupError::ProgramUnsafe, program, {why, packaged});
}

QString SetupRunner::ownFolder()
{
    return QCoreApplication::applicationDirPath();
}

SetupResult SetupRunner::run()
{
    if (!m_options.error.isEmpty())
        return SetupResult::failure(SetupError::BadOption, m_options.error);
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
    settings.packaged = m_options.packaged;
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
