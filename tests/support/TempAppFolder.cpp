/*
 * Redirects two process-wide settings, the application folder override and the current working
 * folder, to separate temporary folders for the object's lifetime.
 */
#include "TempAppFolder.h"

#include "util/AppFolder.h"

#include <QDir>
#include <QFile>

TempAppFolder::TempAppFolder()
    : m_previousWorking(QDir::currentPath())
{
    AppFolder::setOverride(m_app.path());
    QDir::setCurrent(m_work.path());
}

TempAppFolder::~TempAppFolder()
{
    // This body runs before the members delete their folders, so the process has already left the
    // working folder when it is removed.
    QDir::setCurrent(m_previousWorking);
    AppFolder::setOverride(QString());
}

bool TempAppFolder::isValid() const
{
    return m_app.isValid() && m_work.isValid();
}

QString TempAppFolder::path() const
{
    return m_app.path();
}

QString TempAppFolder::filePath(const QString &relative) const
{
    return QDir(m_app.path()).absoluteFilePath(relative);
}

QString TempAppFolder::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = filePath(relative);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TempAppFolder::workingPath() const
{
    return m_work.path();
}
