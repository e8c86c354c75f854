/*
 * Answers the message page with four fixed messages whose dates are worked out at request time.
 * The handler first checks the user name and token from the query, then builds the list through
 * one helper that fills in the shared fields. It keeps no state, so reading the messages changes
 * nothing and a later request gets the same four with fresh dates.
 */
#include "MessageBoxActions.h"

#include "SimulatorRouter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {
// The counts arrive as ints but go out as strings, like the status. The start date lies daysAgo
// days back and the end date 30 days ahead: on 20 May, daysAgo 3 gives 17 May and 19 June.
QJsonObject message(const QString &id, const QString &title, const QString &body, const QString &link,
                    int showTimes, int displayTime, int daysAgo)
{
    // The clock is read once for both dates, so they cannot fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return QJsonObject { { "id", id },
                         { "title", title },
                         { "body", body },
                         { "linkurl", link },
                         { "date", now.addDays(-daysAgo).toString(format) },
                         { "enddate", now.addDays(30).toString(format) },
                         { "showtimes", QString::number(showTimes) },
                         { "status", QStringLiteral("1") },
                         { "displayTime", QString::number(displayTime) } };
}
} // namespace

void registerMessageBoxActions(SimulatorRouter *router)
{
    // The version prefix is optional, so both /messagebox.php and /v2/messagebox.php fit the
    // pattern.
    router->addPage(QStringLiteral("(/v\\d+)?/messagebox\\.php"),
                    [](SimulatorData &data, const SimulatorRequest &request, const QRegularExpressionMatch &) {
                        // A child account reads the messages of the account it belongs to.
                        if (!SimulatorRouter::isAccountOrChildSession(data, request.queryValue(QStringLiteral("username")),
                                                                      request.queryValue(QStringLiteral("accesstoken"))))
                            return SimulatorReply::rc(SimulatorRouter::kTokenExpired);
                        // The list runs from the oldest message, three days back, to one dated
                        // now. Show counts of 2, 1, 3 and 0 and display times of 5000 and 0 give
                        // the console different cases to handle.
                        QJsonArray messages;
                        messages.append(message(
                            QStringLiteral("sim-news-1"), QStringLiteral("Welcome to the simulated service"),
                            QStringLiteral("Your phones are ready. <i>Open one from the phone page.</i>"),
                            QStringLiteral("http://127.0.0.1/"), 2, 5000, 3));
                        messages.append(message(QStringLiteral("sim-news-2"), QStringLiteral("More phones"),
                                                QStringLiteral("Renewals are cheaper this month."),
                                                QStringLiteral("link://2:1"), 1, 5000, 2));
                        messages.append(message(
                            QStringLiteral("sim-news-3"), QStringLiteral("Maintenance notice"),
                            QStringLiteral("The service is maintained every Sunday between 02:00 and 04:00; phones "
                                           "keep running, but opening a phone window may take longer than usual "
                                           "during that time."),
                            QString(), 3, 0, 1));
                        messages.append(message(QStringLiteral("sim-news-4"),
                                                QStringLiteral("Tips & <tricks> for cloud files"),
                                                QStringLiteral("Drop files onto the cloud file page to upload them."),
                                                QString(), 0, 0, 0));
                        return SimulatorReply::json(QJsonObject { { "rc", 0 }, { "data", messages } });
                    });
}
