#pragma once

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
    QString workingPath() const;

private:
    QTemporaryDir m_app;
    QTemporaryDir m_work;
    QString m_previousWorking;
};
