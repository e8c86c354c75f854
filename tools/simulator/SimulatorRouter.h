#pragma once

#include "SimulatorData.h"

#include "web_api/RequestSigner.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QString>

#include <functional>

// One request as the web API receives it: the path and the form fields,
// decoded, in the order they came. Unsigned page requests are GETs with their
// query items instead.
struct SimulatorRequest
{
    QByteArray method = "POST";
    QString path;
    RequestParams form;
    RequestParams query;

    QString value(const QString &key) const;
    bool has(const QString &key) const;
    QString queryValue(const QString &key) const;
};

struct SimulatorReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";

    static SimulatorReply json(const QJsonObject &object);
    static SimulatorReply rc(int code);
    // The body of a reply that carries only its result code.
    static QJsonObject rcObject(int code);
    static SimulatorReply notFound();
};

// Routes requests of the simulated web API to handlers per path and action,
// after checking the request's signature with the rule of its path. The
// handlers work on the shared data under one lock, so the HTTP layer may call
// handle() from any thread.
class SimulatorRouter
{
public:
    // Service result codes the simulator answers with.
    static constexpr int kArgumentInvalid = -1;
    static constexpr int kSignatureInvalid = -6;
    static constexpr int kPricesChanged = -18;
    static constexpr int kTokenExpired = -36;
    // A phone lent to the account by another: renewing and cloning it are its
    // owner's. A code of the service's own that the console has no words for.
    static constexpr int kNotOwnPhone = -40;

    // PlainQuotedLisence: the plain form, but the value of "lisence" is
    // signed with a backslash before every double quote.
    enum class SignForm { Plain, Encoded, PlainQuotedLisence };
    // Runs with the data locked; returns the reply object.
    using Handler = std::function<QJsonObject(SimulatorData &data, const SimulatorRequest &request)>;

    SimulatorRouter(SimulatorData *data, const QString &secret);

    // Requests to the path are signed with this form (Plain unless set).
    void setSignForm(const QString &path, SignForm form);
    void addAction(const QString &path, const QString &action, Handler handler);

    // Unsigned GET pages: the whole path (with its version segment, if any)
    // matched against pattern; the handler sees the match's groups.
    using PageHandler = std::function<SimulatorReply(SimulatorData &data, const SimulatorRequest &request,
                                                     const QRegularExpressionMatch &match)>;
    void addPage(const QString &pattern, PageHandler handler);
    // Called with the data, still locked, after every action: what others
    // keep of the data (who may open which phone) follows its changes.
    void setActionListener(std::function<void(const SimulatorData &data)> listener);

    SimulatorReply handle(const SimulatorRequest &request);

    bool checkSignature(const SimulatorRequest &request) const;
    // True when username and accesstoken name the account's session.
    static bool isSession(const SimulatorData &data, const SimulatorRequest &request);
    // The child account whose session username and accesstoken name, or an
    // empty object.
    static QJsonObject childSession(const SimulatorData &data, const SimulatorRequest &request);
    // True when username and token name the main account's session or a
    // child account's.
    static bool isAccountOrChildSession(const SimulatorData &data, const QString &username, const QString &token);
    // Wraps handler so that it runs only for the main account's session; any
    // other caller gets kTokenExpired.
    static Handler withSession(Handler handler);
    // As withSession, but a child account's session counts too: what a child
    // reads of its account (the shop's catalogue and prices) it may ask for
    // with its own token.
    static Handler withAccountOrChildSession(Handler handler);

    // The path without a leading version segment: "/v3/userguest.php" -> "/userguest.php".
    static QString endpointPath(const QString &path);
    // Splits an "application/x-www-form-urlencoded" body into decoded pairs.
    static RequestParams parseForm(const QByteArray &body);

private:
    SimulatorData *m_data;
    QString m_secret;
    QHash<QString, SignForm> m_forms;
    QHash<QString, QHash<QString, Handler>> m_actions;
    QList<QPair<QRegularExpression, PageHandler>> m_pages;
    std::function<void(const SimulatorData &data)> m_actionListener;
    QMutex m_mutex;
};
