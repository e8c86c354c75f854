#pragma once

#include "channels/ClipboardService.h"
#include "channels/MessageService.h"
#include "channels/PingService.h"
#include "channels/VInputService.h"
#include "startup/PhoneGlobals.h"
#include "startup/ServiceFactory.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <memory>
#include <type_traits>

// A channel service without a channel: its thread idles until stopped, and
// the test says whether its channel counts as disconnected. A queue service
// keeps what it was given; at its end it writes down how much that was.
template<typename Service>
class FakeChannelService : public Service
{
public:
    explicit FakeChannelService(QStringList *log, QString name, QHash<QString, int> *waitingAtEnd = nullptr)
        : m_log(log)
        , m_name(std::move(name))
        , m_waitingAtEnd(waitingAtEnd)
    {
    }
    ~FakeChannelService() override
    {
        if constexpr (std::is_base_of_v<SendQueueService, Service>) {
            if (m_waitingAtEnd)
                m_waitingAtEnd->insert(m_name, this->waiting());
        }
    }
    void setDisconnected(bool broken) { this->m_disconnected = broken; }
    QString name() const { return m_name; }
    void stopService() override
    {
        m_log->append(QStringLiteral("stop ") + m_name);
        Service::stopService();
    }

protected:
    void run() override { ChannelServiceThread::run(); }

private:
    QStringList *m_log;
    QString m_name;
    QHash<QString, int> *m_waitingAtEnd;
};

using FakePingService = FakeChannelService<PingService>;
using FakeInputService = FakeChannelService<VInputService>;
using FakeClipboardService = FakeChannelService<ClipboardService>;
using FakeMessageService = FakeChannelService<MessageService>;

// Installs makers of fake services for its lifetime, numbering what each
// makes ("ping1", "clipboard2", ...) in the log, and stops every service the
// global pointers still hold when it ends.
class FakeServiceFactory
{
public:
    FakeServiceFactory()
    {
        ServiceFactory factory;
        factory.ping = [this] { return make<PingService>(QStringLiteral("ping")); };
        factory.input = [this] { return make<VInputService>(QStringLiteral("input")); };
        factory.clipboard = [this] { return make<ClipboardService>(QStringLiteral("clipboard")); };
        factory.message = [this] { return make<MessageService>(QStringLiteral("message")); };
        setServiceFactory(factory);
    }
    ~FakeServiceFactory()
    {
        setServiceFactory(ServiceFactory());
        stopAndForget(gPingService);
        stopAndForget(gVInputService);
        stopAndForget(gClipboardService);
        stopAndForget(gMessageService);
        // Stopped services delete themselves once their threads have ended.
        for (int i = 0; i < 500; ++i) {
            bool alive = false;
            for (const QPointer<QThread> &made : m_made)
                alive = alive || !made.isNull();
            if (!alive)
                break;
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(10);
        }
    }
    FakeServiceFactory(const FakeServiceFactory &) = delete;
    FakeServiceFactory &operator=(const FakeServiceFactory &) = delete;

    // Fills the four global pointers with started, connected fakes.
    void installConnected()
    {
        gPingService = make<PingService>(QStringLiteral("ping"));
        gClipboardService = make<ClipboardService>(QStringLiteral("clipboard"));
        gVInputService = make<VInputService>(QStringLiteral("input"));
        gMessageService = make<MessageService>(QStringLiteral("message"));
        for (ChannelServiceThread *service : {static_cast<ChannelServiceThread *>(gPingService.get()),
                                              static_cast<ChannelServiceThread *>(gClipboardService.get()),
                                              static_cast<ChannelServiceThread *>(gVInputService.get()),
                                              static_cast<ChannelServiceThread *>(gMessageService.get())})
            service->startService();
        log.clear();
    }

    template<typename Service>
    static FakeChannelService<Service> *fake(Service *service)
    {
        return static_cast<FakeChannelService<Service> *>(service);
    }
    template<typename Service>
    static QString nameOf(const ServicePointer<Service> &pointer)
    {
        Service *service = pointer.get();
        return service ? fake(service)->name() : QString();
    }

    // Made services not stopped that no global pointer holds: each would
    // run on with a channel of its own.
    QStringList runningUnheld() const
    {
        QStringList unheld;
        for (const QString &entry : log) {
            if (!entry.startsWith(QLatin1String("make ")))
                continue;
            const QString name = entry.mid(5);
            if (!log.contains(QStringLiteral("stop ") + name) && name != nameOf(gPingService)
                && name != nameOf(gVInputService) && name != nameOf(gClipboardService)
                && name != nameOf(gMessageService))
                unheld << name;
        }
        return unheld;
    }

    QStringList log;
    // Lines or texts each queue service held when it was deleted; GUI thread.
    QHash<QString, int> waitingAtEnd;

private:
    template<typename Service>
    Service *make(const QString &kind)
    {
        const QString name = kind + QString::number(++m_counts[kind]);
        log.append(QStringLiteral("make ") + name);
        auto *service = new FakeChannelService<Service>(&log, name, &waitingAtEnd);
        m_made.append(QPointer<QThread>(service));
        return service;
    }
    QHash<QString, int> m_counts;
    QList<QPointer<QThread>> m_made;
};
