#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QVector>

// One usage event: 14 text fields, "-1" unless set.
struct UsageRecord
{
    enum Field {
        AppFrom = 0,
        AppId = 1,
        AppName = 2,
        Module = 3,
        Operation = 4,
        PackageName = 5,
        Position = 6,
        ResourceType = 7,
        MarketVersion = 11,
        UserName = 12,
        FieldCount = 14,
    };
    UsageRecord();
    QVector<QString> fields;
};

// The report object of a record, keys as the endpoint expects them.
QJsonObject buildUsageReport(const UsageRecord &record);

// Reports a click on a window action. Returns at once: the report is built
// and delivered on a thread of its own, which only the application's end
// stops and waits for.
void reportClickEvent(const QString &eventName);
// Thread body: builds the report and delivers it.
void sendUsageReport(const UsageRecord &record);

// Where reports go: config.ini "preference"/"usage_report_url"; none is sent
// while it is empty.
QUrl usageReportUrl();
