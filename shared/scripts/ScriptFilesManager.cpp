/*
 * Keeps the list of the phone's scripts together with their local replay settings and hot keys.
 * loadFilesInfo() asks the storage for the list; onListAnswer() parses the reply, merges it with
 * the settings file, sorts it and announces it by signal. Rename and delete send their request and
 * adjust the local data without waiting for the phone, and updateShortcuts() rebuilds the hot keys
 * from the list in memory. Storage callbacks may come on another thread, so they go through
 * runHere() before they touch the lists. A separate timer polls for the running script.
 */
#include "scripts/ScriptFilesManager.h"

#include "bus/MessageCenter.h"
#include "scripts/ScriptCommands.h"
#include "scripts/ScriptNames.h"
#include "scripts/ScriptStorage.h"
#include "shortcuts/ShortCutsManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMutex>
#include <QSettings>
#include <QShortcut>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr int kQueryIntervalMs = 5000;
const char kSeparator[] = "###";

// Anything from the first NUL on is dropped: "a.mir", a NUL and more bytes give "a.mir". Without a
// NUL the whole reply is taken.
QString textUpToNul(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

// Seconds of a list line as milliseconds; 0 when not a number or out of range.
qint64 listTimeMs(const QString &field)
{
    bool ok = false;
    const qint64 seconds = field.toLongLong(&ok);
    // Checked before the multiplication, because signed overflow is undefined; the largest value
    // let through is 9223372036854775 seconds.
    const qint64 limit = std::numeric_limits<qint64>::max() / 1000;
    return ok && seconds <= limit && seconds >= -limit ? seconds * 1000 : 0;
}

// The caller must have opened the script's group. Negative numbers become 0, since the cast to
// uint would turn -1 into 4294967295. shortcutKey is not written here, so saving replay settings
// leaves a stored hot key as it was.
void writeReplayKeys(QSettings &settings, const RecordData &record)
{
    settings.setValue(QStringLiteral("replayTime"), uint(qMax(0, record.replayTime)));
    settings.setValue(QStringLiteral("replayCycles"), uint(qMax(0, record.replayCycles)));
    // Shortest text of the float: 0.3 stays "0.3".
    settings.setValue(QStringLiteral("replayAccelRates"), QString::number(double(record.replayAccelRates), 'g', 6));
    settings.setValue(QStringLiteral("replayInterval"), uint(qMax(0, record.replayInterval)));
    settings.setValue(QStringLiteral("cycleInfinite"), record.cycleInfinite);
}

} // namespace

ScriptFilesManager *ScriptFilesManager::getInstance()
{
    // Made on the first call and not deleted. The object belongs to the thread of that call, which
    // is the thread runHere() delivers to.
    static ScriptFilesManager *instance = new ScriptFilesManager;
    return instance;
}

ScriptFilesManager::ScriptFilesManager()
    : m_queryTimer(new QTimer(this))
{
    registerRecordDataType();
    // A lock file left by a crashed process is QLockFile's to judge: removing
    // it here would let two processes write the file at once.
    m_queryTimer->setInterval(kQueryIntervalMs);
    // The timer stands still until startQueryTimer() or restartQueryTimer() is called.
    connect(m_queryTimer, &QTimer::timeout, this, &ScriptFilesManager::onTimeout);
}

void ScriptFilesManager::setStorage(std::shared_ptr<ScriptStorage> storage)
{
    m_storage = std::move(storage);
}

void ScriptFilesManager::setShortcutParent(QWidget *window)
{
    m_shortcutParent = window;
}

// Runs work at once on the manager's own thread and posts it to that thread's event loop from any
// other. It may therefore run after runHere() has returned, so work must own what it uses, as the
// lambdas here do by capturing copies.
void ScriptFilesManager::runHere(std::function<void()> work)
{
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// The replay settings and the shortcutKey of a script share one group in this file, named after
// the script.
QString ScriptFilesManager::settingsPath()
{
    return ShortCutsManager::scriptsInfoPath();
}

// nextScriptIndex() reads this form back, so the two must change together: index 3 gives the
// translated prefix followed by "3.mir".
QString ScriptFilesManager::newScriptName(int index)
{
    return QObject::tr("Tips_MyScript") + QString::number(index) + QStringLiteral(".mir");
}

namespace {
QMutex privateFolderMutex;
std::unique_ptr<QTemporaryDir> privateTemporaryDir;
} // namespace

// The folder is made on the first call and shared by later ones; the lock keeps two threads from
// making one each. QTemporaryDir replaces the six X with random characters. If it cannot be made,
// the answer is empty and stays so until removePrivateFolder() drops the failed object.
QString ScriptFilesManager::privateFolder()
{
    QMutexLocker lock(&privateFolderMutex);
    if (!privateTemporaryDir) {
        privateTemporaryDir = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QCoreApplication::applicationName() + QStringLiteral("-scripts-XXXXXX")));
    }
    return privateTemporaryDir->isValid() ? privateTemporaryDir->path() : QString();
}

void ScriptFilesManager::removePrivateFolder()
{
    QMutexLocker lock(&privateFolderMutex);
    // Destroying the QTemporaryDir deletes the folder with its files. A later privateFolder()
    // makes a new one, so no path may be kept across this call.
    privateTemporaryDir.reset();
}

void ScriptFilesManager::loadFilesInfo(bool bUpdateRunningStatus)
{
    qDebug() << "reloadScriptInfo";
    if (!m_storage)
        return;
    m_storage->listScripts([this, bUpdateRunningStatus](TransferStatus status, const QByteArray &answer) {
        // A list that did not arrive leaves the one shown.
        if (status != TransferStatus::Done)
            return;
        runHere([this, bUpdateRunningStatus, answer] { onListAnswer(bUpdateRunningStatus, answer); });
    });
}

void ScriptFilesManager::onListAnswer(bool updateRunningStatus, const QByteArray &answer)
{
    qDebug().noquote() << "GetScriptList: " + QString::fromUtf8(answer);
    // Set for an empty list too, so an empty library differs from one whose list has not arrived;
    // clearScripts() takes it back.
    m_loaded = true;
    m_scripts = parseScriptList(textUpToNul(answer), settingsPath());
    // Compares character codes, so "a10.mir" comes before "a2.mir".
    std::sort(m_scripts.begin(), m_scripts.end(),
              [](const RecordData &a, const RecordData &b) { return a.name < b.name; });
    if (!m_removedNames.isEmpty()) {
        // A delete the phone did not carry out keeps the script's settings.
        QSettings settings(settingsPath(), QSettings::IniFormat);
        const QStringList groups = settings.childGroups();
        for (const QString &name : qAsConst(m_removedNames)) {
            const bool listed = std::any_of(m_scripts.cbegin(), m_scripts.cend(),
                                            [&](const RecordData &s) { return s.name == name; });
            if (!listed && groups.contains(name))
                settings.remove(name);
        }
        // Emptied whether or not the settings were removed: a script that is still listed keeps
        // them until another delete is reported done.
        m_removedNames.clear();
    }
    // With the flag set, the signal waits for the name of the running script and carries true. If
    // the flag is not set or the command is not accepted, it goes out at once with false; the
    // early return keeps it from being sent twice.
    if (updateRunningStatus && m_storage) {
        const bool asked = m_storage->hostCommand(
            ScriptCommands::queryRunningScript(),
            [this](const QByteArray &reply) {
                const QString name = textUpToNul(reply).trimmed();
                runHere([this, name] { emit sig_loadScriptFileFinished(true, name); });
            },
            false);
        if (asked)
            return;
    }
    emit sig_loadScriptFileFinished(false, QString());
}

// A usable line is a name, a middle field that is not read, and a time in seconds:
// "a###b.mir###12###1700" gives the name "a###b.mir" and the createTime 1700000. Lines with fewer
// than two separators, or with a name that is not a plain file name, are passed over.
QList<RecordData> ScriptFilesManager::parseScriptList(const QString &reply, const QString &settingsPath)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    const QStringList groups = settings.childGroups();
    const QString separator = QLatin1String(kSeparator);
    QList<RecordData> list;
    for (QString line : reply.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Fields from the right: a name may hold the separator itself.
        const int last = line.lastIndexOf(separator);
        // With last at 0 there is no room for a second separator, and lastIndexOf() given -1 would
        // start at the end again and find the same one.
        const int middle = last > 0 ? line.lastIndexOf(separator, last - 1) : -1;
        if (last < 0 || middle < 0)
            continue;
        RecordData record;
        record.name = line.left(middle);
        if (!ScriptNames::isPlainFileName(record.name))
            continue;
        record.createTime = listTimeMs(line.mid(last + separator.size()));
        // A script without a group keeps the defaults of RecordData; within a group, a missing key
        // reads as 0, false or empty, and a missing rate as 1.
        if (groups.contains(record.name)) {
            settings.beginGroup(record.name);
            record.replayTime = settings.value(QStringLiteral("replayTime"), 0).toInt();
            record.replayCycles = settings.value(QStringLiteral("replayCycles"), 0).toInt();
            record.replayAccelRates = settings.value(QStringLiteral("replayAccelRates"), QStringLiteral("1")).toFloat();
            record.replayInterval = settings.value(QStringLiteral("replayInterval"), 0).toInt();
            record.cycleInfinite = settings.value(QStringLiteral("cycleInfinite"), false).toBool();
            record.shortcutKey = settings.value(QStringLiteral("shortcutKey")).toString();
            settings.endGroup();
        }
        list.append(record);
    }
    return list;
}

// Finds the lowest free number from 1 up. Only the part of a name before its first dot counts, and
// it must be the prefix followed by digits alone: with the prefix "My", the names "My1.mir", "My2
// copy.mir" and "My3.mir" give 2.
int ScriptFilesManager::nextScriptIndex() const
{
    const QString prefix = QObject::tr("Tips_MyScript");
    QSet<int> used;
    for (const RecordData &script : m_scripts) {
        const QString base = script.name.section(QLatin1Char('.'), 0, 0);
        if (prefix.isEmpty() || !base.startsWith(prefix))
            continue;
        const QStringList parts = base.split(prefix);
        if (parts.size() != 2 || !parts.at(0).isEmpty() || parts.at(1).isEmpty())
            continue;
        const QString digits = parts.at(1);
        // toInt() alone would also accept "+5" or surrounding blanks.
        if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
            continue;
        bool ok = false;
        // Fails for digits beyond the range of int, such as 99999999999; such a name takes up no
        // index.
        const int n = digits.toInt(&ok);
        if (ok)
            used.insert(n);
    }
    int n = 1;
    // As many scripts as are listed can use up no more numbers than that, so the search may stop
    // one past the size: with 1, 2 and 3 used by three scripts it ends at 4.
    while (n <= m_scripts.size() && used.contains(n))
        ++n;
    return n;
}

void ScriptFilesManager::saveScriptSettings(const RecordData &record)
{
    // The name becomes a QSettings group, where a slash separates levels, so only plain file names
    // are accepted.
    if (!ScriptNames::isPlainFileName(record.name))
        return;
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(record.name);
    writeReplayKeys(settings, record);
    settings.endGroup();
}

// The whole list entry is replaced, so record must carry its shortcutKey: with an empty one
// updateShortcuts() makes no hot key, although the key in the file is left untouched.
void ScriptFilesManager::updateScriptInfo(const RecordData &record)
{
    saveScriptSettings(record);
    for (RecordData &script : m_scripts) {
        if (script.name == record.name)
            script = record;
    }
    updateShortcuts();
}

// An empty answer means the rename may go ahead; otherwise the text is the first reason found. An
// unchanged name is not refused for being in use, but renameScript() turns it down itself.
QString ScriptFilesManager::renameRefusal(const QString &oldName, const QString &newName) const
{
    if (!ScriptNames::hasScriptSuffix(newName))
        return tr("Tips_ScriptNameNeedsSuffix");
    if (!ScriptNames::isCommandName(newName) || !ScriptNames::isCommandName(oldName))
        return tr("Tips_ScriptNameNotUsable");
    if (newName != oldName
        && std::any_of(m_scripts.begin(), m_scripts.end(), [&](const RecordData &s) { return s.name == newName; }))
        return tr("Tips_ScriptNameInUse");
    return QString();
}

// True means that the names were accepted; the phone's answer to the command is not awaited.
bool ScriptFilesManager::renameScript(const QString &oldName, const QString &newName)
{
    if (!renameRefusal(oldName, newName).isEmpty() || oldName == newName)
        return false;
    if (m_storage)
        m_storage->hostCommand(ScriptCommands::renameScript(oldName, newName), nullptr, true);

    QSettings settings(settingsPath(), QSettings::IniFormat);
    if (!settings.childGroups().contains(oldName))
        return true;
    settings.beginGroup(oldName);
    const QString shortcutKey = settings.value(QStringLiteral("shortcutKey")).toString();
    settings.endGroup();
    const auto entry = std::find_if(m_scripts.begin(), m_scripts.end(),
                                    [&](const RecordData &s) { return s.name == oldName; });
    if (entry != m_scripts.end()) {
        settings.beginGroup(newName);
        writeReplayKeys(settings, *entry);
        // The hot key goes along, or the next list load would lose it.
        if (!shortcutKey.isEmpty())
            settings.setValue(QStringLiteral("shortcutKey"), shortcutKey);
        settings.endGroup();
        entry->name = newName;
        settings.remove(oldName);
    }
    // Writes the changes to the file now, before the shortcut table is told of the new name.
    settings.sync();
    ShortCutsManager::instance()->renameShortcutByKey(oldName, newName);
    updateShortcuts();
    return true;
}

bool ScriptFilesManager::removeScriptFile(RecordData &record)
{
    qDebug() << "removeScriptFile";
    if (!m_storage || !ScriptNames::isPlainFileName(record.name))
        return false;
    // Copied because record may refer to the very entry of m_scripts that is erased below, and
    // because the callback needs the name later.
    const QString name = record.name;
    const bool asked = m_storage->removeScript(name, [this, name](TransferStatus status, const QByteArray &answer) {
        if (status != TransferStatus::Done)
            return;
        runHere([this, name, answer] {
            qDebug().noquote() << "removeScriptResult: " + QString::fromUtf8(answer);
            // Noted before the reload is queued, so that onListAnswer() can check the name against
            // the fresh list.
            m_removedNames.insert(name);
            // Later: the list refresh rebuilds the row that asked for the delete.
            QMetaObject::invokeMethod(this, [this] { loadFilesInfo(false); }, Qt::QueuedConnection);
        });
    });
    // Only an accepted request changes anything here. The entry and its hot key go at once, but
    // the settings group is left to onListAnswer(), so a script that turns up again in the list
    // can still have its replay settings.
    if (!asked)
        return false;
    const auto entry = std::find_if(m_scripts.begin(), m_scripts.end(),
                                    [&](const RecordData &s) { return s.name == name; });
    if (entry != m_scripts.end())
        m_scripts.erase(entry);
    ShortCutsManager::instance()->removeShortcutByKey(name);
    updateShortcuts();
    return true;
}

void ScriptFilesManager::updateShortcuts()
{
    // The old shortcuts must be gone before new ones are made: two with the same keys are
    // ambiguous to Qt, and activated would not be sent. They are children of the window and die
    // with it, which leaves a null QPointer here.
    for (QPointer<QShortcut> &shortcut : m_shortcuts) {
        if (!shortcut)
            continue;
        shortcut->setKey(QKeySequence());
        shortcut->disconnect(this);
        delete shortcut;
    }
    m_shortcuts.clear();
    if (!m_shortcutParent)
        return;
    const ShortCutsManager *table = ShortCutsManager::instance();
    for (const RecordData &script : qAsConst(m_scripts)) {
        if (script.shortcutKey.isEmpty())
            continue;
        // The sequence in the table comes before the one in the record. A script whose record has
        // no key was passed over above, whatever the table holds.
        QString sequence = table->getShortCutSequence(script.name);
        if (sequence.isEmpty())
            sequence = script.shortcutKey;
        auto *shortcut = new QShortcut(m_shortcutParent);
        shortcut->setContext(Qt::ApplicationShortcut);
        // Blanks are taken out, so "Ctrl + 1" is read as "Ctrl+1"; the portable form does not
        // depend on the language of the system.
        shortcut->setKey(QKeySequence(sequence.remove(QLatin1Char(' ')), QKeySequence::PortableText));
        shortcut->setAutoRepeat(false);
        const QString name = script.name;
        connect(shortcut, &QShortcut::activated, this, [name] {
            // The receiver gets the address of a local variant, which is valid only during the
            // call.
            const QVariant payload(name);
            MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("RUN_CUSTOMSCRIPT", &payload);
        });
        m_shortcuts.insert(name, shortcut);
    }
}

QMap<QString, QShortcut *> ScriptFilesManager::shortcutMap() const
{
    QMap<QString, QShortcut *> map;
    for (auto it = m_shortcuts.constBegin(); it != m_shortcuts.constEnd(); ++it) {
        if (it.value())
            map.insert(it.key(), it.value());
    }
    return map;
}

void ScriptFilesManager::clearScripts()
{
    m_scripts.clear();
    m_removedNames.clear();
    m_loaded = false;
    for (QPointer<QShortcut> &shortcut : m_shortcuts) {
        if (!shortcut)
            continue;
        // The shortcut stops working at once but is deleted later, so one whose activation led
        // here can finish its signal first. The settings file is not touched.
        shortcut->setEnabled(false);
        shortcut->disconnect(this);
        shortcut->deleteLater();
    }
    m_shortcuts.clear();
}

void ScriptFilesManager::startQueryTimer()
{
    // A running timer is left alone, so repeated calls do not keep pushing the next query back.
    if (!m_queryTimer->isActive())
        m_queryTimer->start();
}

void ScriptFilesManager::restartQueryTimer()
{
    // Makes the answers to earlier queries stale: one asked under generation 4 and answered after
    // this call finds 5 and is dropped in onTimeout().
    ++m_queryGeneration;
    m_queryTimer->stop();
    m_queryTimer->start();
}

void ScriptFilesManager::onTimeout()
{
    if (!m_storage)
        return;
    const quint32 generation = m_queryGeneration.load();
    m_storage->hostCommand(
        ScriptCommands::queryRunningScript(),
        [this, generation](const QByteArray &reply) {
            const QString name = textUpToNul(reply).trimmed();
            runHere([this, generation, name] {
                // Compared only here on the manager's thread, so a restart made while the answer
                // was waiting in the queue counts as well.
                if (generation == m_queryGeneration.load())
                    emit sig_queryRunningScriptFinished(name);
            });
        },
        false);
}

// Without a storage the answer is false and ended is not called. Pieces are skipped, so ended
// hears only of the final status, on the manager's thread; it may be empty if the caller does not
// need the result.
bool ScriptFilesManager::uploadScript(const QString &path, Ended ended)
{
    if (!m_storage)
        return false;
    return m_storage->uploadScript(path, [this, ended](const QString &, TransferStatus status, const QByteArray &answer) {
        if (status == TransferStatus::Piece)
            return;
        runHere([ended, status, answer] {
            if (ended)
                ended(status, answer);
        });
    });
}
