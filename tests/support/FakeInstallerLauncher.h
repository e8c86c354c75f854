#pragma once

#include "platform/InstallerLauncher.h"

#include <QList>

// Stands in for the installer launcher while it lives: records every start and
// answers with the result it was given; nothing is run.
class FakeInstallerLauncher : public InstallerLauncher
{
public:
    struct Start
    {
        QString filePath;
        QStringList arguments;
        QString workingFolder;
    };

    explicit FakeInstallerLauncher(bool starts = true);
    ~FakeInstallerLauncher() override;

    void setStarts(bool starts) { m_starts = starts; }
    QList<Start> starts() const { return m_calls; }

    bool startInstaller(const QString &filePath, const QStringList &arguments,
                        const QString &workingFolder) override;

private:
    bool m_starts;
    QList<Start> m_calls;
};
