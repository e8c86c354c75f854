#pragma once

#include "shell/ConsoleLog.h"
#include "util/ProgramLogFile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// The console's log file and handler for one test, at the level config.ini
// sets; the file lies in a folder of the test's own.
class ConsoleLogFile
{
public:
    ConsoleLogFile()
    {
        m_path = m_folder.filePath(QStringLiteral("log/Marlot.log"));
        ProgramLogFile::use(m_path);
        resetLogLevel();
        m_previous = qInstallMessageHandler(messageHandler);
    }
    ~ConsoleLogFile() { stop(); }
    ConsoleLogFile(const ConsoleLogFile &) = delete;
    ConsoleLogFile &operator=(const ConsoleLogFile &) = delete;

    // Lines after this go where they went before.
    void stop()
    {
        if (m_stopped)
            return;
        m_stopped = true;
        qInstallMessageHandler(m_previous);
        ProgramLogFile::use(QString());
        resetLogLevel();
    }

    QString path() const { return m_path; }
    QByteArray text() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList linesWith(const QString &part) const
    {
        return QString::fromUtf8(text()).split(QLatin1Char('\n')).filter(part);
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
    QtMessageHandler m_previous = nullptr;
    bool m_stopped = false;
};
