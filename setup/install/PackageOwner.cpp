/*
 * Runs dpkg-query for one path and turns its answer into package names. The path is cleaned and
 * made relative to DPKG_ROOT, escaped by searchPattern() for the question, and compared unescaped
 * by parseAnswer(). An empty list stands both for "no owner" and for a question that could not be
 * asked or answered.
 */
#include "install/PackageOwner.h"

#include "platform/ChildEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QString PackageOwner::searchPattern(const QString &path)
{
    QString pattern;
    for (const QChar c : path) {
        // "/opt/a[1]" becomes "/opt/a\[1]".
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char('\\'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern;
}

QStringList PackageOwner::parseAnswer(const QByteArray &answer, const QString &path)
{
    QStringList packages;
    for (const QByteArray &line : answer.split('\n')) {
        // "diversion by <package> from: <path>" names no owner.
        if (line.startsWith("diversion "))
            continue;
        // The blank matters: "libx:amd64, y: /opt/z" splits after "y", giving "libx:amd64" and
        // "y".
        const int colon = line.indexOf(": ");
        if (colon <= 0 || QString::fromUtf8(line.mid(colon + 2)) != path)
            continue;
        for (const QByteArray &name : line.left(colon).split(','))
            packages << QString::fromUtf8(name.trimmed());
    }
    packages.removeAll(QString());
    packages.removeDuplicates();
    return packages;
}

QStringList PackageOwner::packagesOwning(const QString &path, int timeoutMs)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (program.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    QString asked = QDir::cleanPath(path);
    const QString root = QFileInfo(qEnvironmentVariable("DPKG_ROOT")).canonicalFilePath();
    // With the root "/target", "/target/opt/x" is asked as "/opt/x". A root that is missing or "/"
    // changes nothing.
    if (root.size() > 1 && asked.startsWith(root + QLatin1Char('/')))
        asked = asked.mid(root.size());
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.setStandardInputFile(QProcess::nullDevice());
    query.setProcessEnvironment(ChildEnvironment::processEnvironment());
    query.start(program, {QStringLiteral("--search"), searchPattern(asked)});
    if (!query.waitForFinished(timeoutMs)) {
        query.kill();
        // Waits for the killed process to end before query is destroyed.
        query.waitForFinished(timeoutMs);
        return {};
    }
    // 1: no package owns it.
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return parseAnswer(query.readAllStandardOutput(), asked);
}
