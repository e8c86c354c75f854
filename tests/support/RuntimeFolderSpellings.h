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

// Makes the folder a spelling names below top, private to the user; the
// path as spelled, or an empty one when it could not be made.
inline QString makeSpelledRuntimeFolder(const QString &spelling, const QString &top)
{
    const QString runtime = spelling.arg(top);
    const bool made = QDir().mkpath(runtime)
        && QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return made ? runtime : QString();
}
