#pragma once

#include <QObject>

// Filled in by its own work.
class ScriptFilesManager : public QObject
{
    Q_OBJECT
public:
    static ScriptFilesManager *getInstance();

signals:
    void sig_loadScriptFileFinished();

public slots:
    void updateShortcuts();

private:
    ScriptFilesManager() = default;
};
