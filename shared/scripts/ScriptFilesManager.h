#pragma once

#include "channels/TransferStatus.h"
#include "devod_global.h"
#include "scripts/RecordData.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QShortcut;
class QTimer;
class QWidget;
class ScriptStorage;

// The script library of a program: the scripts its storage lists, merged with
// the replay settings kept per script name in scripts/info.ini, one hot key
// per script that has one, and (where the storage plays scripts) the running
// script asked for every 5 s. Lives on the GUI thread for the whole process;
// storage callbacks are handed to it there.
class DEVOD_EXPORT ScriptFilesManager : public QObject
{
    Q_OBJECT
public:
    using Ended = std::function<void(TransferStatus status, const QByteArray &answer)>;

    static ScriptFilesManager *getInstance();

    // Nothing is asked of a program without storage.
    void setStorage(std::shared_ptr<ScriptStorage> storage);
    ScriptStorage *storage() const { return m_storage.get(); }
    // The window the script hot keys belong to; none are made without one.
    void setShortcutParent(QWidget *window);
    QTimer *queryTimer() const { return m_queryTimer; }

    // Asks for the list; with bUpdateRunningStatus also for the running script.
    void loadFilesInfo(bool bUpdateRunningStatus = false);
    bool isLoaded() const { return m_loaded; }
    // Sorted by name (UTF-16 code units).
    const QList<RecordData> &scripts() const { return m_scripts; }
    // The lowest number no script uses after the new-script text.
    int nextScriptIndex() const;
    void saveScriptSettings(const RecordData &record);
    // Saves the settings, copies them into the list, rebuilds the hot keys.
    void updateScriptInfo(const RecordData &record);
    // Why oldName cannot become newName; empty when it can.
    QString renameRefusal(const QString &oldName, const QString &newName) const;
    // Refused (false, nothing sent) by renameRefusal.
    bool renameScript(const QString &oldName, const QString &newName);
    // False, and nothing changed, when the delete could not be asked for.
    bool removeScriptFile(RecordData &record);
    void updateShortcuts();
    QMap<QString, QShortcut *> shortcutMap() const;
    // Forgets the list and the hot keys (logout); settings and hot-key texts
    // stay for the next account's load.
    void clearScripts();
    void startQueryTimer();
    // Drops a running-script answer already on its way and starts the period anew.
    void restartQueryTimer();
    // Sends a local file into the library; ended runs on this object's thread.
    bool uploadScript(const QString &path, Ended ended);

    // scripts/info.ini in the working folder.
    static QString settingsPath();
    // One record per line of a list answer, settings from the file at settingsPath.
    static QList<RecordData> parseScriptList(const QString &reply, const QString &settingsPath);
    // The new-script text, the number and ".mir".
    static QString newScriptName(int index);
    // A folder of this process only, for files on their way to the storage.
    static QString privateFolder();
    // For a process that ends without running its destructors.
    static void removePrivateFolder();

public slots:
    void onTimeout();

signals:
    void sig_loadScriptFileFinished(bool bUpdateRunningStatus, QString strRunningName = QString());
    // The running script's name, empty when none runs.
    void sig_queryRunningScriptFinished(QString strRunningName);

private:
    ScriptFilesManager();
    void onListAnswer(bool updateRunningStatus, const QByteArray &answer);
    // Runs work on this object's thread: now when already there.
    void runHere(std::function<void()> work);

    bool m_loaded = false;
    QList<RecordData> m_scripts;
    QTimer *m_queryTimer = nullptr;
    QMap<QString, QPointer<QShortcut>> m_shortcuts;
    // A restart moves it on: answers sent under an older one are dropped.
    std::atomic<quint32> m_queryGeneration{0};
    std::shared_ptr<ScriptStorage> m_storage;
    QPointer<QWidget> m_shortcutParent;
    // Deleted on the phone's word; their settings go once a list lacks them.
    QSet<QString> m_removedNames;
};
