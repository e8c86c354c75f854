/*
 * Builds a throw-away folder tree and points five environment variables into it, so that code
 * reading them works there and child programs inherit them. The constructor saves the earlier
 * values before it overwrites any, and the destructor puts them back before it deletes the tree.
 * The path methods create nothing, they join names below the root; makeSource() fills one more
 * folder there with built programs and libraries.
 */
#include "SetupSandbox.h"

#include "TestPrograms.h"

#include <QDir>
#include <QFile>

namespace {
// Each variable the constructor sets has to be listed here, or its earlier value is not restored.
const QList<QByteArray> variables = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_RUNTIME_DIR", "TMPDIR", "HOME"};

bool copyProgram(const QString &from, const QString &to)
{
    // QFile::copy() does not overwrite, so an existing target makes this fail.
    return QFile::copy(from, to)
        && QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
}
} // namespace

SetupSandbox::SetupSandbox()
{
    if (!m_root.isValid())
        return;
    // qgetenv() gives a null array for an unset variable and an empty, non-null one for a variable
    // set to nothing; the destructor tells them apart by this.
    for (const QByteArray &name : variables)
        m_previous.insert(name, qgetenv(name.constData()));
    QDir root(m_root.path());
    for (const char *folder : {"data", "system", "run", "tmp", "home", "prefixes/My \"Apps\" 1"})
        root.mkpath(QLatin1String(folder));
    // The XDG rules want the runtime folder open to its owner alone (mode 0700), whatever the
    // umask gave it.
    QFile::setPermissions(root.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath("system")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.filePath("run")));
    qputenv("TMPDIR", QFile::encodeName(root.filePath("tmp")));
    qputenv("HOME", QFile::encodeName(root.filePath("home")));
}

SetupSandbox::~SetupSandbox()
{
    for (auto it = m_previous.cbegin(); it != m_previous.cend(); ++it) {
        if (it.value().isNull())
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
    // Installed files may have lost their write bits; the sandbox goes anyway.
    QDir(m_root.path()).removeRecursively();
}

bool SetupSandbox::isValid() const
{
    return m_root.isValid();
}

QString SetupSandbox::path() const
{
    return m_root.path();
}

QString SetupSandbox::prefix(const QString &name) const
{
    return m_root.filePath(QStringLiteral("prefixes/My \"Apps\" 1/") + name);
}

QString SetupSandbox::home() const
{
    return m_root.filePath(QStringLiteral("home"));
}

QString SetupSandbox::userMenu() const
{
    return m_root.filePath(QStringLiteral("data/applications"));
}

QString SetupSandbox::systemMenu() const
{
    return m_root.filePath(QStringLiteral("system/applications"));
}

QString SetupSandbox::tempFolder() const
{
    return m_root.filePath(QStringLiteral("tmp"));
}

QString SetupSandbox::userData() const
{
    return m_root.filePath(QStringLiteral("data/Quenvale"));
}

QProcessEnvironment SetupSandbox::environment() const
{
    // Read at the time of the call, so it carries the sandbox's values; variables changed later do
    // not reach the returned copy.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QString SetupSandbox::makeSource(const QString &console) const
{
    QDir source(m_root.filePath(QStringLiteral("source")));
    // Works once per sandbox: a second call, even after copying failed halfway, finds the folder
    // and returns an empty string.
    if (source.exists() || !QDir().mkpath(source.path()))
        return QString();
    // The first failed copy ends the chain. With console "sleeper", Marlot, Ziroza and Sorvick are
    // all copies of the sleeper.
    const bool ok = copyProgram(TestPrograms::path(console.isEmpty() ? QStringLiteral("Marlot") : console),
                                source.filePath(QStringLiteral("Marlot")))
        && copyProgram(TestPrograms::path(QStringLiteral("sleeper")), source.filePath(QStringLiteral("Ziroza")))
        && copyProgram(TestPrograms::path(QStringLiteral("sleeper")), source.filePath(QStringLiteral("Sorvick")))
        && copyProgram(TestPrograms::path(QStringLiteral("Crandel")), source.filePath(QStringLiteral("Crandel")))
        && QFile::copy(TestPrograms::path(QStringLiteral("libCrandel.so")), source.filePath(QStringLiteral("libCrandel.so")))
        && QFile::copy(TestPrograms::path(QStringLiteral("libDevod.so")), source.filePath(QStringLiteral("libDevod.so")))
        && QFile::copy(TestPrograms::path(QStringLiteral("libDevodBase.so")),
                       source.filePath(QStringLiteral("libDevodBase.so")))
        && QFile::copy(TestPrograms::path(QStringLiteral("librtc.so")), source.filePath(QStringLiteral("librtc.so")))
        && QFile::copy(TestPrograms::path(QStringLiteral("libBrennal.so")),
                       source.filePath(QStringLiteral("libBrennal.so")));
    return ok ? source.path() : QString();
}
