/*
 * Keeps two tables in memory, program shortcuts by index and script shortcuts by name, and moves
 * them to and from their INI files. The constructor sets up the built-in records,
 * loadShortCutsKey() lays stored values over them, lookups and updateConfig() work on memory
 * alone, and the save methods write back. An empty program sequence stands for the record's
 * default, which effectiveSequence() fills in for the conflict checks and for callers that ask for
 * it. A change meant to outlive the process must be saved after updateConfig().
 */
#include "shortcuts/ShortCutsManager.h"

#include "config/RodeConfig.h"

#include <QDir>
#include <QSettings>

ShortCutsManager *ShortCutsManager::_instance = nullptr;

ShortCutsManager *ShortCutsManager::instance()
{
    if (!_instance)
        _instance = new ShortCutsManager;
    return _instance;
}

namespace {

const QString kScriptShortcutKey = QStringLiteral("shortcutKey");

// The sequence stays empty, so the default applies until one is loaded or set.
ShortCutsKey programRecord(const char *enabledKey, const char *sequenceKey, const char *defaultSequence)
{
    ShortCutsKey key;
    key.enabledKey = QLatin1String(enabledKey);
    key.sequenceKey = QLatin1String(sequenceKey);
    key.defaultSequence = QLatin1String(defaultSequence);
    key.enabled = true;
    return key;
}

ShortCutsKey scriptRecord(const QString &sequence)
{
    ShortCutsKey key;
    key.enabled = true;
    key.sequence = sequence;
    return key;
}

// Brings both spellings to one form for comparison: "Ctrl + F1" becomes "Ctrl+F1".
QString withoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace

ShortCutsManager::ShortCutsManager()
{
    // The order must follow ShortCutIndex, whose values are used as positions: BossKey is 4, the
    // fifth record, Alt + X.
    m_shortcuts = {
        programRecord("scriptstartresume_enabled", "script_startresume", "Ctrl + F1"),
        programRecord("scriptstop_enabled", "script_stop", "Ctrl + F2"),
        programRecord("scriptpause_enabled", "script_pause", "Ctrl + F3"),
        programRecord("toggle_screen_enabled", "toggle_screen_keymap", "F11"),
        programRecord("bosskeyenabled", "bosskeykeysequence", "Alt + X"),
        programRecord("screencap_enabled", "screencapsequence", "Alt + Z"),
        programRecord("switchprev_enabled", "switchprevsequence", "Ctrl + Left"),
        programRecord("switchnext_enabled", "switchnextsequence", "Ctrl + Right"),
    };
}

QString ShortCutsManager::scriptsInfoPath()
{
    // Resolved anew on each call, so a change of working folder changes the file.
    return QDir::current().filePath(QStringLiteral("scripts/info.ini"));
}

bool ShortCutsManager::hasIndex(int index) const
{
    // Also false for every index after clear(), which empties the vector.
    return index >= 0 && index < m_shortcuts.size();
}

QString ShortCutsManager::effectiveSequence(const ShortCutsKey &key)
{
    return key.sequence.isEmpty() ? key.defaultSequence : key.sequence;
}

void ShortCutsManager::loadShortCutsKey()
{
    {
        QSettings config(RodeConfig::getInstance()->getConfigFilePath(), QSettings::IniFormat);
        config.beginGroup(QString::fromLatin1(m_group));
        for (ShortCutsKey &key : m_shortcuts) {
            // A key missing from the file keeps the value in memory, be it the initial one or that
            // of an earlier updateConfig().
            key.enabledStored = config.contains(key.enabledKey);
            key.sequenceStored = config.contains(key.sequenceKey);
            if (key.enabledStored)
                key.enabled = config.value(key.enabledKey).toBool();
            if (key.sequenceStored)
                key.sequence = config.value(key.sequenceKey).toString();
        }
    }

    // Script records, by contrast, are rebuilt from the file: unsaved ones are lost here.
    m_scriptShortcuts.clear();
    QSettings scripts(scriptsInfoPath(), QSettings::IniFormat);
    for (const QString &group : scripts.childGroups()) {
        scripts.beginGroup(group);
        // A group without the key still gets a record, with an empty sequence.
        m_scriptShortcuts.insert(group, scriptRecord(scripts.value(kScriptShortcutKey).toString()));
        scripts.endGroup();
    }
}

bool ShortCutsManager::saveConfig(ShortCutIndex index)
{
    if (!hasIndex(index))
        return false;
    const ShortCutsKey &key = m_shortcuts.at(index);
    const QString group = QString::fromLatin1(m_group);
    RodeConfig::getInstance()->setRodeConfig(group, key.enabledKey, key.enabled);
    // The raw sequence, not the effective one: an empty text stays empty and keeps meaning the
    // default.
    RodeConfig::getInstance()->setRodeConfig(group, key.sequenceKey, key.sequence);
    return true;
}

bool ShortCutsManager::saveConfig(QString name)
{
    const auto it = m_scriptShortcuts.constFind(name);
    if (it == m_scriptShortcuts.constEnd())
        return false;
    QMap<QString, ShortCutsKey> one;
    one.insert(name, it.value());
    writeScriptSequences(one);
    // True says that the table has the record; writeScriptSequences() skips a script that has no
    // group in the file.
    return true;
}

// The recorder owns scripts/info.ini: only groups it made get a shortcut.
void ShortCutsManager::writeScriptSequences(const QMap<QString, ShortCutsKey> &records) const
{
    QSettings scripts(scriptsInfoPath(), QSettings::IniFormat);
    // Read before beginGroup(), because childGroups() lists relative to the current group.
    const QStringList groups = scripts.childGroups();
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        if (!groups.contains(it.key()))
            continue;
        scripts.beginGroup(it.key());
        scripts.setValue(kScriptShortcutKey, it.value().sequence);
        scripts.endGroup();
    }
}

void ShortCutsManager::saveAllConfigs()
{
    {
        QSettings config(RodeConfig::getInstance()->getConfigFilePath(), QSettings::IniFormat);
        config.beginGroup(QString::fromLatin1(m_group));
        for (const ShortCutsKey &key : qAsConst(m_shortcuts)) {
            config.setValue(key.enabledKey, key.enabled);
            config.setValue(key.sequenceKey, key.sequence);
        }
    }
    // Only sequences are written for scripts; their enabled flag is true again after a load.
    writeScriptSequences(m_scriptShortcuts);
}

void ShortCutsManager::clear()
{
    m_shortcuts.clear();
    m_scriptShortcuts.clear();
}

ShortCutsKey ShortCutsManager::getShortCutsKey(ShortCutIndex index) const
{
    return hasIndex(index) ? m_shortcuts.at(index) : ShortCutsKey();
}

bool ShortCutsManager::getShortCutEnable(ShortCutIndex index) const
{
    return hasIndex(index) && m_shortcuts.at(index).enabled;
}

QString ShortCutsManager::getShortCutSequence(ShortCutIndex index) const
{
    // Empty while nothing is set; getShortCutSequcenWithDefault() then gives the default, such as
    // F11 for ToggleScreenKeymap.
    return hasIndex(index) ? m_shortcuts.at(index).sequence : QString();
}

QString ShortCutsManager::getShortCutSequcenWithDefault(ShortCutIndex index) const
{
    return hasIndex(index) ? effectiveSequence(m_shortcuts.at(index)) : QString();
}

bool ShortCutsManager::updateConfig(ShortCutIndex index, bool enabled, const QString &sequence)
{
    if (!hasIndex(index))
        return false;
    m_shortcuts[index].enabled = enabled;
    m_shortcuts[index].sequence = sequence;
    return true;
}

bool ShortCutsManager::updateConfig(ShortCutIndex index, const QString &sequence)
{
    if (!hasIndex(index))
        return false;
    // The enabled flag keeps its value; the overload with three arguments sets both.
    m_shortcuts[index].sequence = sequence;
    return true;
}

ShortCutsKey ShortCutsManager::getShortCutsKey(QString name) const
{
    // An unknown name gives an empty, disabled record and adds nothing to the map.
    return m_scriptShortcuts.value(name);
}

QString ShortCutsManager::getShortCutSequence(QString name) const
{
    return m_scriptShortcuts.value(name).sequence;
}

bool ShortCutsManager::updateConfig(QString name, bool enabled, const QString &sequence)
{
    auto it = m_scriptShortcuts.find(name);
    if (it == m_scriptShortcuts.end()) {
        m_scriptShortcuts.insert(name, scriptRecord(sequence));
        return true;
    }
    it->enabled = enabled;
    it->sequence = sequence;
    return true;
}

bool ShortCutsManager::updateConfig(QString name, const QString &sequence)
{
    auto it = m_scriptShortcuts.find(name);
    // An unknown name first gets an enabled record, so this overload, unlike the one by index,
    // always succeeds.
    if (it == m_scriptShortcuts.end())
        it = m_scriptShortcuts.insert(name, scriptRecord(QString()));
    it->sequence = sequence;
    return true;
}

bool ShortCutsManager::removeShortcutByKey(QString name)
{
    // Memory only: while the script's group in the file keeps its shortcutKey, the next load
    // brings the record back.
    return m_scriptShortcuts.remove(name) > 0;
}

bool ShortCutsManager::renameShortcutByKey(QString oldName, QString newName)
{
    if (oldName == newName || !m_scriptShortcuts.contains(oldName))
        return false;
    // take() removes the old entry; a record already under newName is replaced.
    m_scriptShortcuts.insert(newName, m_scriptShortcuts.take(oldName));
    return true;
}

bool ShortCutsManager::checkConflicts(const QString &sequence, const int &exceptIndex) const
{
    // Disabled records count too, and so do defaults: Alt + X is taken by BossKey while that
    // record's sequence is empty. An index outside the table, such as -1, exempts no program
    // record.
    const QString candidate = withoutSpaces(sequence);
    for (int i = 0; i < m_shortcuts.size(); ++i) {
        if (i != exceptIndex && withoutSpaces(effectiveSequence(m_shortcuts.at(i))) == candidate)
            return true;
    }
    for (const ShortCutsKey &key : m_scriptShortcuts) {
        if (withoutSpaces(key.sequence) == candidate)
            return true;
    }
    return false;
}

bool ShortCutsManager::checkConflicts(const QString &sequence, const QString &exceptName) const
{
    // Without a name there is no record to exempt, and no conflict is reported.
    if (exceptName.isEmpty())
        return false;
    const QString candidate = withoutSpaces(sequence);
    for (const ShortCutsKey &key : m_shortcuts) {
        if (withoutSpaces(effectiveSequence(key)) == candidate)
            return true;
    }
    for (auto it = m_scriptShortcuts.constBegin(); it != m_scriptShortcuts.constEnd(); ++it) {
        // The script's own record is passed over, so it may keep its sequence; the program records
        // above get no such exemption.
        if (it.key() != exceptName && withoutSpaces(it.value().sequence) == candidate)
            return true;
    }
    return false;
}
