#pragma once

#include "startup/ConsoleRequest.h"

#include <QMutex>
#include <QStringList>

#include <functional>

// Answers the window's console requests for its lifetime, on the asking
// thread, and records them: the requests that wait for an answer and those
// whose answer nobody reads. Without an answer set the console is silent.
class ScriptedConsole
{
public:
    using Answer = std::function<QString(const QString &command)>;

    ScriptedConsole()
    {
        setConsoleAnswerer([this](const QString &command) {
            Answer answer;
            {
                QMutexLocker lock(&m_mutex);
                m_asked << command;
                answer = m_answer;
            }
            return answer ? answer(command) : QString();
        });
        setConsoleRequestCatcher([this](const QString &command) {
            QMutexLocker lock(&m_mutex);
            m_posted << command;
        });
    }
    ~ScriptedConsole()
    {
        setConsoleAnswerer(nullptr);
        setConsoleRequestCatcher(nullptr);
    }
    ScriptedConsole(const ScriptedConsole &) = delete;
    ScriptedConsole &operator=(const ScriptedConsole &) = delete;

    void answerWith(Answer answer)
    {
        QMutexLocker lock(&m_mutex);
        m_answer = std::move(answer);
    }
    // The same answer to every request.
    void answerAll(const QString &answer)
    {
        answerWith([answer](const QString &) { return answer; });
    }
    QStringList asked() const
    {
        QMutexLocker lock(&m_mutex);
        return m_asked;
    }
    QStringList posted() const
    {
        QMutexLocker lock(&m_mutex);
        return m_posted;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_asked;
    QStringList m_posted;
    Answer m_answer;
};
