#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

// The ways a runtime folder's path may be written that name one folder: a
// slash at the end, a double slash, a space. Rows of a "spelling" column,
// each a pattern whose %1 is a scratch folder.
inline void addRuntimeFolderSpellingRows(bool withPlain)
{
    QTest::addColumn<QString>("spelling");
    if (withPlain)
        QTest::newRow("plain") << QStringLiteral("%1");
    QTest::newRow("ends in a slash") << QStringLiteral("%1/");
    QTest::newRow("double slash") << QStringLiteral("%1//run");
    QTest::newRow("space") << QStringLiteral("%1/run time");
}

// A QTemporaryDir template whose path leaves room below it for a runtime
// folder (or a home with its stand-in) and the programs' sockets, whatever
// the test program is called.
inline QString shortTemporaryFolderTemplate()
{
    return QDir::tempPath() + QStringLiteral("/rt-XXXXXX");
}

// Makes the folder a spelling names below top, private to the user; the
// path as spelled, or an empty one when it could not be made.
inline QString makeSpelledRuntimeFolder(const QString &spelling, const QString &top)
{
    const QString runtime = spelling.arg(top);
    const bool made = QDir().mkpath(runtime)
        && QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return made ? runtime : QString();
}

// A private folder below top whose path is length bytes long, as the
// programs' limit on the runtime folder's path is counted; empty when top is
// too long for it or it could not be made.
inline QString makeRuntimeFolderOfLength(const QString &top, int length)
{
    const int rest = length - QFile::encodeName(top).size() - 1;
    if (rest < 1)
        return QString();
    return makeSpelledRuntimeFolder(QStringLiteral("%1/") + QString(rest, QLatin1Char('r')), top);
}
