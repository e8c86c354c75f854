#pragma once

#include <QByteArray>
#include <QSet>

#include <atomic>
#include <functional>
#include <thread>

class FakePhoneAgent;

// Answers each command channel of a stalling FakePhoneAgent the way a phone
// does: the status once the init packet is in, then answer(line) and the end
// marker once the whole line is. A settings request (a JSON object without a
// line end) gets answer(request) as it is. Runs on a thread of its own, so a busy GUI
// thread cannot make a channel time out.
class PhoneResponder
{
public:
    using Answer = std::function<QByteArray(const QByteArray &line)>;

    PhoneResponder(FakePhoneAgent *agent, const QByteArray &result);
    PhoneResponder(FakePhoneAgent *agent, Answer answer);
    ~PhoneResponder();
    PhoneResponder(const PhoneResponder &) = delete;
    PhoneResponder &operator=(const PhoneResponder &) = delete;

private:
    void serve();

    FakePhoneAgent *m_agent;
    Answer m_answer;
    std::atomic<bool> m_stop { false };
    QSet<int> m_replied;
    QSet<int> m_answered;
    std::thread m_thread;
};
