#pragma once

#include "scripts/ScriptStorage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <functional>

// A script library's back end for tests: records every request and answers
// as the test sets it. Lists, deletes and host commands are answered at once
// on the caller's thread when an answer is set (otherwise they wait for the
// test); downloads of a known file arrive at once in the pieces set; uploads
// wait for the test. Any thread.
class FakeScriptStorage : public ScriptStorage
{
public:
    struct Command
    {
        QByteArray line;
        bool mirror = false;
        Reply reply;
    };
    struct Transfer
    {
        QString name;
        TransferCallback callback;
    };

    bool listScripts(Answer answer) override;
    bool removeScript(const QString &name, Answer answer) override;
    bool downloadScript(const QString &name, TransferCallback callback) override;
    bool uploadScript(const QString &path, TransferCallback callback) override;
    bool hostCommand(const QByteArray &line, Reply reply, bool mirror) override;

    // The answer to every list request; none set: the requests wait.
    void setList(const QByteArray &list);
    // The reply to host commands that begin with the word; none: they wait.
    void setReply(const QByteArray &word, const QByteArray &reply);
    // A download of the name arrives in these pieces, then Done.
    void setFile(const QString &name, const QList<QByteArray> &pieces);
    // A download of the name ends with this status and nothing else.
    void setFileStatus(const QString &name, TransferStatus status);
    // Every request is refused from now on (false, nothing recorded).
    void setRefusing(bool refusing);

    QList<QByteArray> commandLines() const;
    QList<Command> commands() const;
    QStringList removed() const;
    QStringList downloads() const;
    QStringList uploads() const;
    // Copies of the uploaded files, as they were when queued.
    QByteArray uploadedBytes(int n) const;
    int listRequests() const;

    // Ends the n-th upload (GUI or any thread).
    void endUpload(int n, TransferStatus status, const QByteArray &answer = QByteArray());
    // Answers the waiting list requests.
    void answerLists(const QByteArray &list);
    // Answers the n-th host command.
    void answerCommand(int n, const QByteArray &reply);

private:
    mutable QMutex m_mutex;
    bool m_refusing = false;
    bool m_hasList = false;
    QByteArray m_list;
    QList<Answer> m_waitingLists;
    int m_listRequests = 0;
    QHash<QByteArray, QByteArray> m_replies;
    QHash<QString, QList<QByteArray>> m_files;
    QHash<QString, TransferStatus> m_fileStatus;
    QList<Command> m_commands;
    QStringList m_removed;
    QStringList m_downloads;
    QList<Transfer> m_uploads;
    QList<QByteArray> m_uploadedBytes;
};
