/*
 * Plays the script storage from memory: a request is logged under the mutex, and its answer is
 * either given at once from what the test has set or kept until the test gives it. Callbacks are
 * called after the mutex is released, so they may make further requests or read the logs. Uploads
 * and host commands are addressed later by their position in the log, counted from 0.
 */
#include "FakeScriptStorage.h"

#include <QFile>

bool FakeScriptStorage::listScripts(Answer answer)
{
    QByteArray list;
    {
        QMutexLocker lock(&m_mutex);
        if (m_refusing)
            return false;
        ++m_listRequests;
        if (!m_hasList) {
            // A request that waits here is answered by answerLists() alone; a later setList()
            // serves only the requests that come after it.
            m_waitingLists << answer;
            return true;
        }
        list = m_list;
    }
    answer(TransferStatus::Done, list);
    return true;
}

bool FakeScriptStorage::removeScript(const QString &name, Answer answer)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_refusing)
            return false;
        m_removed << name;
    }
    answer(TransferStatus::Done, QByteArrayLiteral("ok"));
    return true;
}

bool FakeScriptStorage::downloadScript(const QString &name, TransferCallback callback)
{
    QList<QByteArray> pieces;
    bool known = false;
    TransferStatus end = TransferStatus::Done;
    {
        QMutexLocker lock(&m_mutex);
        if (m_refusing)
            return false;
        m_downloads << name;
        // A status set for the name wins over pieces set for it: the download then ends with that
        // status and delivers no data.
        if (m_fileStatus.contains(name)) {
            known = true;
            end = m_fileStatus.value(name);
        } else if (m_files.contains(name)) {
            known = true;
            pieces = m_files.value(name);
        }
    }
    // An unknown file never ends: the channel went quiet.
    if (!known)
        return true;
    // Two pieces give three callbacks: both pieces in order, then the end status with empty data.
    for (const QByteArray &piece : qAsConst(pieces))
        callback(name, TransferStatus::Piece, piece);
    callback(name, end, QByteArray());
    return true;
}

bool FakeScriptStorage::uploadScript(const QString &path, TransferCallback callback)
{
    QFile file(path);
    // Read now, because the caller may change or delete the file once the upload is queued. A file
    // that cannot be opened is logged as empty bytes.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QMutexLocker lock(&m_mutex);
    if (m_refusing)
        return false;
    // Both lists grow together under the lock, so index n means the same upload in uploadedBytes()
    // and endUpload().
    m_uploads << Transfer{path, std::move(callback)};
    m_uploadedBytes << bytes;
    return true;
}

bool FakeScriptStorage::hostCommand(const QByteArray &line, Reply reply, bool mirror)
{
    QByteArray answer;
    bool answered = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_refusing)
            return false;
        m_commands << Command{line, mirror, reply};
        // The word ends at the first space: "abc 1 2" looks up the reply set for "abc".
        const QByteArray word = line.split(' ').value(0);
        if (m_replies.contains(word)) {
            answered = true;
            answer = m_replies.value(word);
        }
    }
    if (answered && reply)
        reply(answer);
    return true;
}

void FakeScriptStorage::setList(const QByteArray &list)
{
    QMutexLocker lock(&m_mutex);
    m_hasList = true;
    m_list = list;
}

void FakeScriptStorage::setReply(const QByteArray &word, const QByteArray &reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(word, reply);
}

void FakeScriptStorage::setFile(const QString &name, const QList<QByteArray> &pieces)
{
    QMutexLocker lock(&m_mutex);
    m_files.insert(name, pieces);
}

void FakeScriptStorage::setFileStatus(const QString &name, TransferStatus status)
{
    QMutexLocker lock(&m_mutex);
    m_fileStatus.insert(name, status);
}

void FakeScriptStorage::setRefusing(bool refusing)
{
    QMutexLocker lock(&m_mutex);
    m_refusing = refusing;
}

QList<QByteArray> FakeScriptStorage::commandLines() const
{
    QMutexLocker lock(&m_mutex);
    QList<QByteArray> lines;
    for (const Command &command : m_commands)
        lines << command.line;
    return lines;
}

QList<FakeScriptStorage::Command> FakeScriptStorage::commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

QStringList FakeScriptStorage::removed() const
{
    QMutexLocker lock(&m_mutex);
    return m_removed;
}

QStringList FakeScriptStorage::downloads() const
{
    QMutexLocker lock(&m_mutex);
    return m_downloads;
}

QStringList FakeScriptStorage::uploads() const
{
    QMutexLocker lock(&m_mutex);
    QStringList paths;
    for (const Transfer &upload : m_uploads)
        paths << upload.name;
    return paths;
}

QByteArray FakeScriptStorage::uploadedBytes(int n) const
{
    QMutexLocker lock(&m_mutex);
    // An index out of range gives an empty array, the same as an empty file.
    return m_uploadedBytes.value(n);
}

int FakeScriptStorage::listRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_listRequests;
}

void FakeScriptStorage::endUpload(int n, TransferStatus status, const QByteArray &answer)
{
    Transfer upload;
    {
        QMutexLocker lock(&m_mutex);
        if (n < 0 || n >= m_uploads.size())
            return;
        // Copied, not taken out, so later uploads keep their index and a test can report several
        // statuses for one upload.
        upload = m_uploads.at(n);
    }
    if (upload.callback)
        upload.callback(upload.name, status, answer);
}

void FakeScriptStorage::answerLists(const QByteArray &list)
{
    QList<Answer> waiting;
    {
        QMutexLocker lock(&m_mutex);
        // The swap empties the list under the lock, so a request is answered once, and one made
        // from inside an answer waits for the next call.
        waiting.swap(m_waitingLists);
    }
    for (const Answer &answer : waiting)
        answer(TransferStatus::Done, list);
}

void FakeScriptStorage::answerCommand(int n, const QByteArray &reply)
{
    Reply handler;
    {
        QMutexLocker lock(&m_mutex);
        // An index outside the log is ignored without a sign to the test.
        if (n < 0 || n >= m_commands.size())
            return;
        handler = m_commands.at(n).reply;
    }
    if (handler)
        handler(reply);
}
