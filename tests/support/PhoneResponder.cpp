/*
 * Polls the agent from a worker thread, pausing 5 ms between passes, and answers each session at
 * most once, remembering finished session indexes in two sets that only this thread touches.
 */
#include "PhoneResponder.h"

#include "FakePhoneAgent.h"

#include <QJsonDocument>

#include <chrono>

PhoneResponder::PhoneResponder(FakePhoneAgent *agent, const QByteArray &result)
    : PhoneResponder(agent, [result](const QByteArray &) { return result; })
{
}

// m_thread is declared last, so the members serve() uses are built before it starts.
PhoneResponder::PhoneResponder(FakePhoneAgent *agent, Answer answer)
    : m_agent(agent)
    , m_answer(std::move(answer))
    , m_thread([this] {
        while (!m_stop) {
            serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    })
{
}

PhoneResponder::~PhoneResponder()
{
    // The agent must outlive this join, as a pass under way still uses it.
    m_stop = true;
    m_thread.join();
}

void PhoneResponder::serve()
{
    for (int i = 0; i < m_agent->sessionCount(); ++i) {
        const FakePhoneAgent::Session session = m_agent->session(i);
        if (session.initPacket.isEmpty() || session.ended)
            continue;
        if (!m_replied.contains(i)) {
            m_replied << i;
            m_agent->replyStatus(i, 0);
        }
        if (m_answered.contains(i))
            continue;
        if (session.received.endsWith('\n')) {
            m_answered << i;
            // An unfinished JSON object fails to parse and is tried again next pass.
            m_agent->sendPayload(i, m_answer(session.received.chopped(1)) + "## RESULT END ##\n");
        } else if (session.received.startsWith('{') && QJsonDocument::fromJson(session.received).isObject()) {
            m_answered << i;
            m_agent->sendPayload(i, m_answer(session.received));
        }
    }
}
