#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away installation folder and a separate working folder. While it
// lives, AppFolder points at the first and the process works in the second, so
// a test shows that nothing depends on where the program was started from.
class TempAppFolder
{
public:
    TempAppFolder();
    ~TempAppFolder();
    TempAppFolder(const TempAppFolder &) = delete;
    TempAppFolder &operator=(const TempAppFolder &) = delete;

    bool isValid() const;
    QString path() const;
    QString filePath(const QString &relative) const;
    // Writes a file in the application folder and returns its path; a test
    // that cannot set up its files stops here.
    QString writeFile(const QString &relative, const QByteArray &bytes) const;
    QString workingPath() const;

private:
    QTemporaryDir m_app;
    QTemporaryDir m_work;
    QString m_previousWorking;
};
