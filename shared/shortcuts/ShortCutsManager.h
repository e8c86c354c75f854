#pragma once

#include "devod_global.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

// One shortcut record. Program records know their config.ini keys and their
// default; script records carry only the sequence.
struct DEVOD_EXPORT ShortCutsKey
{
    QString enabledKey;
    QString sequenceKey;
    QString defaultSequence;
    bool enabled = false;
    QString sequence;
    bool enabledStored = false;
    bool sequenceStored = false;
};

// The process's table of keyboard shortcuts: eight program shortcuts kept in
// group "shortcut" of config.ini, and one per recorded script kept as
// "shortcutKey" in that script's group of scripts/info.ini. Sequences are
// plain texts ("Ctrl + F1"), compared with spaces removed and case kept. The
// table installs nothing and holds no lock: one thread at a time.
class DEVOD_EXPORT ShortCutsManager : public QObject
{
    Q_OBJECT
public:
    // Fixed underlying type: indexes from settings are checked, not assumed valid.
    enum ShortCutIndex : int {
        ScriptStartResume = 0,
        ScriptStop,
        ScriptPause,
        ToggleScreenKeymap,
        BossKey,
        ScreenCapture,
        SwitchPrevPhone,
        SwitchNextPhone,
    };
    Q_ENUM(ShortCutIndex)

    ShortCutsManager();

    // Null until the first user constructs the manager; never deleted.
    static ShortCutsManager *_instance;
    // _instance, made when it is still null.
    static ShortCutsManager *instance();

    void loadShortCutsKey();
    bool saveConfig(ShortCutIndex index);
    bool saveConfig(QString name);
    void saveAllConfigs();
    void clear();

    ShortCutsKey getShortCutsKey(ShortCutIndex index) const;
    bool getShortCutEnable(ShortCutIndex index) const;
    QString getShortCutSequence(ShortCutIndex index) const;
    QString getShortCutSequcenWithDefault(ShortCutIndex index) const;
    bool updateConfig(ShortCutIndex index, bool enabled, const QString &sequence);
    bool updateConfig(ShortCutIndex index, const QString &sequence);

    ShortCutsKey getShortCutsKey(QString name) const;
    QString getShortCutSequence(QString name) const;
    bool updateConfig(QString name, bool enabled, const QString &sequence);
    bool updateConfig(QString name, const QString &sequence);
    bool removeShortcutByKey(QString name);
    bool renameShortcutByKey(QString oldName, QString newName);

    bool checkConflicts(const QString &sequence, const int &exceptIndex) const;
    bool checkConflicts(const QString &sequence, const QString &exceptName) const;

    // scripts/info.ini, relative to the working folder.
    static QString scriptsInfoPath();

signals:
    // Emitted by the embedding program after it reloaded the table.
    void updateShortCutKey();

private:
    bool hasIndex(int index) const;
    static QString effectiveSequence(const ShortCutsKey &key);
    void writeScriptSequences(const QMap<QString, ShortCutsKey> &records) const;

    QVector<ShortCutsKey> m_shortcuts;
    QMap<QString, ShortCutsKey> m_scriptShortcuts;
    const QByteArray m_group = "shortcut";
};
