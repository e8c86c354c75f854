/*
 * Binds the exchange to a pool runnable: the driver functions send cancels and breaks to the
 * service's path list and countdowns to the runnable, whose expiry signal is passed back to the
 * exchange.
 */
#include "phone_channels/UploadFileServiceRunnable.h"

#include "channels/SocketType.h"

namespace {
UploadExchange::Driver serviceDriver(BaseRunnable *runnable, const QString &path)
{
    UploadFileService *service = UploadFileService::getInstance();
    UploadExchange::Driver driver;
    driver.takeCancelled = [service, path] { return service->takeCancelled(path); };
    // Captures the service and a copy of the path but not the runnable, since the channel's
    // handlers can hold this function after the run.
    driver.markBroken = [service, path](const std::function<void()> &report) { service->markBroken(path, report); };
    // Left on the list the break would cancel the next upload of the same file.
    driver.clearBroken = [service, path] { service->takeCancelled(path); };
    driver.armTimeout = [runnable](int seconds) { runnable->setTimeout(seconds); };
    driver.disarmTimeout = [runnable] { runnable->cancelTimeout(); };
    return driver;
}
} // namespace

UploadFileServiceRunnable::UploadFileServiceRunnable(QList<QByteArray> params, UploadCallback callback,
                                                     int connectSeconds)
    : m_exchange(params, std::move(callback), connectSeconds,
                 serviceDriver(this, QString::fromUtf8(params.value(4))))
{
    setPoolIndex(UploadFileSocket);
}

UploadFileServiceRunnable::~UploadFileServiceRunnable() = default;

void UploadFileServiceRunnable::run()
{
    // Called directly on the emitting thread, as the run may be blocked in a poll or a connect.
    // The id check drops expiries of other timers.
    const QMetaObject::Connection timeoutHandler = connect(
        this, &BaseRunnable::onTimeout, this,
        [this](qint64 id) {
            if (id == timeoutId())
                m_exchange.timeout();
        },
        Qt::DirectConnection);
    m_exchange.run();
    disconnect(timeoutHandler);
}
