#pragma once

#include <QObject>
#include <QString>

// The script library. Minimal until the recorder and scripts are built: it
// holds no scripts and makes no shortcuts.
class ScriptFilesManager : public QObject
{
    Q_OBJECT
public:
    static ScriptFilesManager *getInstance();

    void loadFilesInfo(bool updateRunningStatus);
    void startQueryTimer();
    // Rebuilds the application-wide shortcut of every script that has one.
    void updateShortcuts();
    int shortcutUpdates() const { return m_shortcutUpdates; }

signals:
    void sig_loadScriptFileFinished(bool bUpdateRunningStatus, QString strRunningName);

private:
    ScriptFilesManager() = default;
    int m_shortcutUpdates = 0;
};
