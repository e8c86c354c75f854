/*
 * Records input steps into a timed script file, hands the finished file over for upload, and
 * starts or stops the playing of scripts. One status steers it: a recording begins from idle, may
 * be paused and resumed, and ends in stopRecord(). The file and its times sit behind a mutex, as
 * steps may come from several threads, and status signals go out only after that lock is released.
 * A counter raised by each new recording or play tells a late upload callback whether the current
 * script is still its own.
 */
#include "scripts/InputRecord.h"

#include "config/VMInfo.h"
#include "scripts/ScriptCommands.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptStorage.h"
#include "startup/ConsoleRequest.h"
#include "util/SharedHelpers.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

InputRecord *InputRecord::getInstance()
{
    static InputRecord *recorder = new InputRecord;
    return recorder;
}

InputRecord::InputRecord()
{
    registerRecordDataType();
}

InputRecord::~InputRecord()
{
    QMutexLocker lock(&m_fileMutex);
    if (m_file)
        m_file->close();
}

void InputRecord::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 InputRecord::now() const
{
    return m_clock ? m_clock() : getTimestamp(3);
}

void InputRecord::changeStatus(int status)
{
    // The exchange yields the old status in the same step, so the end of a play is reported once.
    // Going from PlayingOnce to PlayingLoop does not count as an end.
    const int before = m_status.exchange(status);
    emit sigRecordStatusChanged();
    const auto playing = [](int s) { return s == PlayingOnce || s == PlayingLoop; };
    if (playing(before) && !playing(status))
        emit sigPlayKmEnd();
}

void InputRecord::setStatus(int status)
{
    changeStatus(status);
}

void InputRecord::setRecordName(const QString &name)
{
    m_current.name = name;
}

QString InputRecord::recordFilePath() const
{
    QMutexLocker lock(&m_fileMutex);
    // The path is given only while a recording's file is held; after a stop the answer is empty,
    // though m_filePath still has a value.
    return m_file ? m_filePath : QString();
}

bool InputRecord::startRecord()
{
    if (m_status.load() != Idle)
        return false;
    const qint64 start = now();
    // A negative time means the clock failed; without a start time no step could be dated.
    if (start < 0)
        return false;
    RecordData script;
    const int index = ScriptFilesManager::getInstance()->nextScriptIndex();
    script.name = ScriptFilesManager::newScriptName(index);
    // A folder of this window's own: two windows recording at once never
    // write one file.
    const QString folder = ScriptFilesManager::privateFolder();
    if (folder.isEmpty())
        return false;
    auto file = std::make_unique<QFile>(QDir(folder).filePath(QStringLiteral("MyScript%1.mir").arg(index)));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    {
        QMutexLocker lock(&m_fileMutex);
        m_file = std::move(file);
        m_filePath = m_file->fileName();
        m_startTime = start;
        m_pauseTime = m_resumeTime = m_pausedTotal = 0;
        // -1 marks that no step has come yet; 0 would be a real wait.
        m_leadingIdle = -1;
    }
    m_current = script;
    // From here on, an upload of an earlier recording no longer matches and cannot reset this one.
    ++m_owner;
    // Comes last, because recordInput() takes steps as soon as the status is Recording and needs
    // the file and start time by then.
    changeStatus(Recording);
    return true;
}

// Returns 1 for a step handed to the file and 0 for one refused. No line end is added here, so
// text has to bring its own.
int InputRecord::recordInput(const char *text)
{
    QMutexLocker lock(&m_fileMutex);
    if (m_status.load() != Recording || !m_file || !m_file->isOpen() || !text)
        return 0;
    qint64 at = now() - m_startTime - m_pausedTotal;
    // A script starts at its first step: the wait before it would only
    // delay every play, the key-bound ones above all.
    if (m_leadingIdle < 0)
        m_leadingIdle = at;
    // Start at 1000, first step at 3000: the idle time is 2000 and the step is written as 0. After
    // a pause from 4000 to 9000, a step at 10000 gives 10000 - 1000 - 5000 - 2000 = 2000.
    at -= m_leadingIdle;
    // One write per step under the lock: steps from the GUI and the macro
    // threads never mix within a line.
    m_file->write(QByteArray::number(at) + "--" + text);
    m_file->flush();
    return 1;
}

bool InputRecord::pauseRecord()
{
    if (m_status.load() != Recording)
        return false;
    const qint64 at = now();
    if (at < 0)
        return false;
    {
        QMutexLocker lock(&m_fileMutex);
        m_pauseTime = at;
    }
    changeStatus(Paused);
    return true;
}

bool InputRecord::resumeRecord()
{
    if (m_status.load() != Paused)
        return false;
    const qint64 at = now();
    {
        QMutexLocker lock(&m_fileMutex);
        // If the clock failed or ran backwards, the recording stays paused; a negative pause would
        // push later steps forward in time.
        if (at < 0 || at < m_pauseTime)
            return false;
        m_resumeTime = at;
        // Pauses add up, so recordInput() subtracts all of them at once.
        m_pausedTotal += m_resumeTime - m_pauseTime;
    }
    changeStatus(Recording);
    return true;
}

// Ends the current recording, or uploads the file at path when one is given. True means there was
// a script with content, not that its upload was queued or went well; on false, out is left
// untouched.
bool InputRecord::stopRecord(RecordData &out, const QString &path)
{
    bool fromRecording = false;
    QString filePath;
    {
        QMutexLocker lock(&m_fileMutex);
        if (!path.isEmpty()) {
            m_filePath = path;
        } else if (m_file) {
            // Closed before the rename, since Windows does not rename a file that is still open
            // this way.
            m_file->close();
            m_file.reset();
            // Uploaded under the script's own name, which in English is the
            // recording's own file name: that file must not be removed first.
            const QString target = QDir(QFileInfo(m_filePath).path()).filePath(m_current.name);
            if (QFileInfo(target) != QFileInfo(m_filePath)) {
                // QFile::rename() does not overwrite, so an old file of that name has to go first.
                // If the rename fails, the upload uses the old path.
                QFile::remove(target);
                if (QFile::rename(m_filePath, target))
                    m_filePath = target;
            }
            fromRecording = true;
        }
        filePath = m_filePath;
    }
    bool result = false;
    const QFileInfo info(filePath);
    // An empty file is a recording without a single step: it is deleted and everything is reset.
    if (!filePath.isEmpty() && info.exists() && info.size() != 0) {
        qDebug().noquote() << QStringLiteral("Upload script ") + filePath;
        // 0 marks a file given by path, whose upload must not reset the current script when it
        // ends.
        const quint64 owner = fromRecording ? m_owner : 0;
        const bool queued = ScriptFilesManager::getInstance()->uploadScript(
            filePath, [this, owner, filePath](TransferStatus status, const QByteArray &answer) {
                qDebug().noquote() << QStringLiteral("Upload script finished %1 %2 %3")
                                          .arg(filePath)
                                          .arg(int(status))
                                          .arg(QString::fromUtf8(answer));
                onUploadEnded(owner, filePath);
            });
        if (!queued)
            qDebug() << "Upload script not queued";
        out = m_current;
        result = true;
    } else {
        if (!filePath.isEmpty())
            QFile::remove(filePath);
        reset();
    }
    const RecordData stopped = result ? out : RecordData();
    changeStatus(Idle);
    // A file given by path ends without this signal unless there was nothing to upload.
    if (fromRecording || !result)
        emit sigRecordStopped(result, stopped);
    return result;
}

void InputRecord::onUploadEnded(quint64 owner, const QString &path)
{
    ScriptFilesManager::getInstance()->loadFilesInfo(true);
    qDebug().noquote() << QStringLiteral("Upload script file %1 %2 %3")
                              .arg(path, QFileInfo(path).fileName(),
                                   QFile::exists(path) ? QStringLiteral("true") : QStringLiteral("false"));
    QFile::remove(path);
    // Only the recording this upload came from is forgotten: neither a new
    // recording nor a play started meanwhile.
    if (owner != 0 && owner == m_owner && m_status.load() == Idle)
        reset();
}

void InputRecord::reset()
{
    {
        QMutexLocker lock(&m_fileMutex);
        if (m_file)
            m_file->close();
        m_file.reset();
        m_filePath.clear();
        m_startTime = m_pauseTime = m_resumeTime = m_pausedTotal = 0;
        m_leadingIdle = -1;
    }
    m_current = RecordData();
    // Called outside the lock, because a slot on the signal may call recordFilePath(), which takes
    // the same mutex. When a play was running, this also emits sigPlayKmEnd().
    changeStatus(Idle);
}

void InputRecord::notifyConsole()
{
    postConsoleRequest(QStringLiteral("updatescriptstatus##") + getVmUuid());
}

bool InputRecord::startPlay(const RecordData &script, int playMode)
{
    const QByteArray line = ScriptCommands::runScript(script);
    // A script that yields no command is refused before any state changes.
    if (line.isEmpty())
        return false;
    ScriptFilesManager *library = ScriptFilesManager::getInstance();
    if (ScriptStorage *storage = library->storage())
        storage->hostCommand(line, [](const QByteArray &) { notifyConsole(); }, true);
    // The period starts anew; an answer already on its way still counts.
    library->queryTimer()->start();
    m_current = script;
    ++m_owner;
    // playMode becomes the status itself, so it has to be PlayingOnce or PlayingLoop for the end
    // of the play to be noticed.
    changeStatus(playMode);
    emit sigUpdateTitle(playMode);
    return true;
}

void InputRecord::stopPlay()
{
    if (ScriptStorage *storage = ScriptFilesManager::getInstance()->storage())
        storage->hostCommand(ScriptCommands::stopScript(), [](const QByteArray &) { notifyConsole(); }, true);
    qDebug() << "stop_script";
    // Emitted before the reset, which clears m_current and would leave listeners with an empty
    // script.
    emit sigPlayEnd(m_current);
    reset();
}
