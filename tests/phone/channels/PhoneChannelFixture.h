#pragma once

#include "channels/AbstractSocketItemManager.h"
#include "channels/ChannelTimings.h"
#include "channels/PhoneEventSink.h"
#include "channels/RotateChangeEvent.h"
#include "config/VMInfo.h"

#include "FakePhoneAgent.h"
#include "TestWaits.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>

// A phone record pointing at a fake agent, and short waits.
class PhoneChannelFixture
{
public:
    PhoneChannelFixture()
        : agent(new FakePhoneAgent("phone-token"))
        , info(new VMInfo("abcdefgh", "127.0.0.1", agent->port(), QStringLiteral("phone-token"), 1.0))
    {
        // The storage endpoint is the same agent under an id of its own.
        std::memcpy(info->dummyuuid, "storage1", sizeof info->dummyuuid);
        info->dummyip = "127.0.0.1";
        info->dummyport = agent->port();
        AbstractSocketItemManager::get()->init(1);
        ChannelTimings::retryMs = 20;
        ChannelTimings::initPollMs = 5;
        // Short steps, but the agent's status reply still gets a link's
        // deadline: a test that wants the wait to end sets fewer polls.
        ChannelTimings::initPolls = TestWaits::channelLinked / ChannelTimings::initPollMs;
        ChannelTimings::connectWaitSeconds = 3;
        ChannelTimings::readyPollMs = 2;
        ChannelTimings::hideInputDelayMs = 5;
        ChannelTimings::pingIntervalMs = 20;
    }
    ~PhoneChannelFixture() { ChannelTimings::reset(); }

    // Stops a service and waits until its thread has ended and it deleted itself.
    template <typename Service>
    static bool stopAndWait(Service *service, int msecs = TestWaits::reply)
    {
        QPointer<Service> guard(service);
        service->stopService();
        QElapsedTimer clock;
        clock.start();
        while (guard && clock.elapsed() < msecs) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(5);
        }
        return guard.isNull();
    }

    std::unique_ptr<FakePhoneAgent> agent;
    std::unique_ptr<VMInfo> info;
};

// Records the main window's custom events in arrival order.
class EventRecorder : public QObject
{
public:
    struct Seen
    {
        PhoneEventSink::Kind kind;
        int orientation;
    };

    EventRecorder() { PhoneEventSink::instance()->setReceiver(this); }
    ~EventRecorder() override { PhoneEventSink::instance()->setReceiver(nullptr); }

    bool event(QEvent *e) override
    {
        for (int k = 0; k < PhoneEventSink::KindCount; ++k) {
            if (e->type() == PhoneEventSink::eventType(PhoneEventSink::Kind(k))) {
                int orientation = -1;
                if (k == PhoneEventSink::Orientation)
                    orientation = static_cast<RotateChangeEvent *>(e)->orientation();
                seen.append({PhoneEventSink::Kind(k), orientation});
                return true;
            }
        }
        return QObject::event(e);
    }

    QList<PhoneEventSink::Kind> kinds() const
    {
        QList<PhoneEventSink::Kind> all;
        for (const Seen &s : seen)
            all.append(s.kind);
        return all;
    }

    QList<Seen> seen;
};
