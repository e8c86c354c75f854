#pragma once

#include <QString>
#include <QStringList>

// The system's package manager asked which of its packages own a path: a
// folder the package manager laid out is its own, and setup never fills it
// or takes it over. Asked through dpkg-query; where there is none, or it does
// not answer within the time-out, no package owns anything. Under a package
// manager working below a root of its own (DPKG_ROOT), a path there is asked
// as seen from that root.
class PackageOwner
{
public:
    static QStringList packagesOwning(const QString &path, int timeoutMs = 30000);

    // dpkg-query's pattern for exactly that path: its wildcards taken literally.
    static QString searchPattern(const QString &path);
    // The packages dpkg-query's answer names for exactly that path.
    static QStringList parseAnswer(const QByteArray &answer, const QString &path);
};
