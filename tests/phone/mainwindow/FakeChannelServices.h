#pragma once

#include "channels/ClipboardService.h"
#include "channels/MessageService.h"
#include "channels/PingService.h"
#include "channels/VInputService.h"
#include "startup/PhoneGlobals.h"
#include "startup/ServiceFactory.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <memory>

// A channel service without a channel: its thread idles until stopped, and
// the test says whether its channel counts as disconnected.
template<typename Service>
class FakeChannelService : public Service
{
public:
    explicit FakeChannelService(QStringList *log, QString name)
        : m_log(log)
        , m_name(std::move(name))
    {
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

    QStringList log;

private:
    template<typename Service>
    Service *make(const QString &kind)
    {
        const QString name = kind + QString::number(++m_counts[kind]);
        log.append(QStringLiteral("make ") + name);
        auto *service = new FakeChannelService<Service>(&log, name);
        m_made.append(QPointer<QThread>(service));
        return service;
    }
    QHash<QString, int> m_counts;
    QList<QPointer<QThread>> m_made;
};
