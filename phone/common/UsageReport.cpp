/*
 * Turns a record of text fields into JSON and posts it to the configured address without holding
 * up the caller. reportClickEvent enters a new thread in a shared set and starts it; the thread
 * runs sendUsageReport, which waits in its own event loop, and then takes itself out of the set.
 * When the application ends, a post routine stops and joins the threads still in the set.
 */
#include "common/UsageReport.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QThread>
#include <QTimer>

namespace {
constexpr int kDeliveryTimeoutMs = 10000;

// Report threads still delivering. A click just before the end would leave
// one reading the settings of an application that is gone: the end stops
// their waits and joins them first.
struct ReportThreads
{
    QMutex mutex;
    QSet<QThread *> running;
    bool joinAtEnd = false;
};

ReportThreads &reportThreads()
{
    static ReportThreads threads;
    return threads;
}

void joinReportThreads()
{
    ReportThreads &threads = reportThreads();
    QSet<QThread *> running;
    {
        // Only the copy is made under the lock. A finishing thread needs the same mutex to remove
        // itself, so waiting while holding it would deadlock.
        QMutexLocker lock(&threads.mutex);
        running = threads.running;
        // Lets a later application object in the same process register the routine again.
        threads.joinAtEnd = false;
    }
    // Ends the delivery loop, or keeps it from starting.
    for (QThread *thread : qAsConst(running))
        thread->quit();
    // All threads were told to quit first, so they wind down side by side rather than one after
    // another.
    for (QThread *thread : qAsConst(running))
        thread->wait();
}
} // namespace

UsageRecord::UsageRecord()
    : fields(FieldCount, QStringLiteral("-1"))
{
}

QJsonObject buildUsageReport(const UsageRecord &record)
{
    const QVector<QString> &f = record.fields;
    QJsonObject report;
    report.insert(QStringLiteral("appFrom"), f.at(UsageRecord::AppFrom));
    report.insert(QStringLiteral("appId"), f.at(UsageRecord::AppId));
    report.insert(QStringLiteral("appName"), f.at(UsageRecord::AppName));
    report.insert(QStringLiteral("module"), f.at(UsageRecord::Module));
    report.insert(QStringLiteral("op"), f.at(UsageRecord::Operation));
    report.insert(QStringLiteral("position"), f.at(UsageRecord::Position));
    report.insert(QStringLiteral("action"), QStringLiteral("postpcmanagementop"));
    report.insert(QStringLiteral("marketVersion"), f.at(UsageRecord::MarketVersion));
    report.insert(QStringLiteral("userName"), f.at(UsageRecord::UserName));
    report.insert(QStringLiteral("version"), QStringLiteral("1.6.7"));
    const QString &op = f.at(UsageRecord::Operation);
    // Tested by substring with "show" first: an operation holding both words is treated as a show.
    // The same field goes out as "packageName" for a show and "packageAppName" for a click.
    if (op.contains(QLatin1String("show"))) {
        report.insert(QStringLiteral("packageName"), f.at(UsageRecord::PackageName));
    } else if (op.contains(QLatin1String("click"))) {
        report.insert(QStringLiteral("resourceType"), f.at(UsageRecord::ResourceType));
        report.insert(QStringLiteral("packageAppName"), f.at(UsageRecord::PackageName));
    }
    return report;
}

QUrl usageReportUrl()
{
    return QUrl(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::usage_report_url).toString());
}

void sendUsageReport(const UsageRecord &record)
{
    QByteArray text = QJsonDocument(buildUsageReport(record)).toJson(QJsonDocument::Compact);
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);

    const QUrl url = usageReportUrl();
    if (!url.isValid() || url.isEmpty())
        return;
    // This thread's own manager and loop: the request has a time-out and
    // nothing outside this thread waits for it.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(kDeliveryTimeoutMs);
    QNetworkReply *reply = manager.post(request, text);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A second limit on the wait itself. With the loop as its context, the timer cannot fire into
    // a loop that is gone.
    QTimer::singleShot(kDeliveryTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Still running when the timer or the thread's quit() ended the loop rather than the reply.
    if (reply->isRunning())
        reply->abort();
    if (reply->error() != QNetworkReply::NoError)
        qDebug() << "usage report not delivered:" << reply->errorString();
    delete reply;
}

void reportClickEvent(const QString &eventName)
{
    UsageRecord record;
    record.fields[UsageRecord::Module] = eventName;
    record.fields[UsageRecord::Operation] = QStringLiteral("click");
    ReportThreads &threads = reportThreads();
    // The record is copied because the caller returns before the thread reads it; the reference
    // stays valid because the set is a static.
    QThread *thread = QThread::create([record, &threads] {
        sendUsageReport(record);
        // Removed while the thread still runs, before finished triggers its deletion, so the set
        // keeps no pointer to a deleted thread.
        QMutexLocker lock(&threads.mutex);
        threads.running.remove(QThread::currentThread());
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    {
        QMutexLocker lock(&threads.mutex);
        threads.running.insert(thread);
        // One registration serves all threads; without an application object there is no end to
        // hook into.
        if (!threads.joinAtEnd && QCoreApplication::instance()) {
            threads.joinAtEnd = true;
            qAddPostRoutine(joinReportThreads);
        }
    }
    // Started only after the insertion: a quick thread could otherwise remove itself first and
    // then be entered for good.
    thread->start();
}
