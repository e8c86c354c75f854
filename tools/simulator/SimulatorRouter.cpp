/*
 * Takes each request through its checks to a registered handler. A GET is matched against the page
 * patterns and needs no signature; any other method is looked up by its path without the version
 * segment, has its signature checked, and then finds its handler by the form's "action" field.
 * Session checks are not part of this dispatch but of the wrappers put around a handler. Handlers
 * and the action listener run under the mutex, while the tables of actions, pages and sign forms
 * are read without it, so registration has to be finished before requests arrive.
 */
#include "SimulatorRouter.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>

// The first pair with the key wins. A missing field and an empty one both read as empty text;
// has() tells them apart.
QString SimulatorRequest::value(const QString &key) const
{
    for (const auto &pair : form) {
        if (pair.first == key)
            return pair.second;
    }
    return QString();
}

bool SimulatorRequest::has(const QString &key) const
{
    for (const auto &pair : form) {
        if (pair.first == key)
            return true;
    }
    return false;
}

QString SimulatorRequest::queryValue(const QString &key) const
{
    for (const auto &pair : query) {
        if (pair.first == key)
            return pair.second;
    }
    return QString();
}

SimulatorReply SimulatorReply::json(const QJsonObject &object)
{
    SimulatorReply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

SimulatorReply SimulatorReply::rc(int code)
{
    return json(rcObject(code));
}

QJsonObject SimulatorReply::rcObject(int code)
{
    return QJsonObject{{"rc", code}};
}

SimulatorReply SimulatorReply::notFound()
{
    SimulatorReply reply;
    reply.status = 404;
    reply.contentType = "text/plain";
    reply.body = "not found";
    return reply;
}

SimulatorRouter::SimulatorRouter(SimulatorData *data, const QString &secret)
    : m_data(data)
    , m_secret(secret)
{
}

// The path is given without a version segment, since checkSignature() looks it up by
// endpointPath().
void SimulatorRouter::setSignForm(const QString &path, SignForm form)
{
    m_forms.insert(path, form);
}

// As with the sign forms, the path carries no version segment. Adding the same path and action
// again replaces the earlier handler.
void SimulatorRouter::addAction(const QString &path, const QString &action, Handler handler)
{
    m_actions[path].insert(action, std::move(handler));
}

QString SimulatorRouter::endpointPath(const QString &path)
{
    // The lookahead demands a slash after the digits but leaves it in place, so the rest is still
    // an absolute path; "/v3" alone or "/video/a" stays unchanged.
    static const QRegularExpression version(QStringLiteral("^/v\\d+(?=/)"));
    QString endpoint = path;
    endpoint.remove(version);
    return endpoint;
}

RequestParams SimulatorRouter::parseForm(const QByteArray &body)
{
    RequestParams pairs;
    for (QByteArray part : body.split('&')) {
        if (part.isEmpty())
            continue;
        // Must come before the percent decoding, or an encoded plus would turn into a space too:
        // "1+2%2B3" becomes "1 2+3".
        part.replace('+', ' ');
        const int eq = part.indexOf('=');
        // Only the first "=" separates: "a=b=c" gives "a" and "b=c", while a part without one is a
        // key with an empty value. Splitting before decoding keeps an encoded "=" or "&" inside
        // its value.
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

// Computes the signature anew over all fields except "sign", handed on in the order they came, and
// compares it with the one sent. The path's sign form decides how the text to sign is built.
bool SimulatorRouter::checkSignature(const SimulatorRequest &request) const
{
    RequestParams signedParams;
    QString sign;
    for (const auto &pair : request.form) {
        if (pair.first == QLatin1String("sign"))
            sign = pair.second;
        else
            signedParams.append(pair);
    }
    if (sign.isEmpty())
        return false;
    QString text;
    const SignForm form = m_forms.value(endpointPath(request.path), SignForm::Plain);
    if (form == SignForm::Encoded) {
        text = encodedParameterText(signedParams);
    } else {
        QStringList texts;
        for (const auto &pair : signedParams) {
            QString value = pair.second;
            // Changes a copy only: the value {"a":1} is signed as {\"a\":1}, but the handler still
            // reads it without backslashes.
            if (form == SignForm::PlainQuotedLisence && pair.first == QLatin1String("lisence"))
                value.replace(QLatin1String("\""), QLatin1String("\\\""));
            texts.append(pair.first + QLatin1Char('=') + value);
        }
        text = plainParameterText(texts);
    }
    return requestSignature(text, m_secret) == sign;
}

// The form field called "accesstoken" is compared with the account's usertoken, not with its
// accesstoken member; child sessions follow the same rule.
bool SimulatorRouter::isSession(const SimulatorData &data, const SimulatorRequest &request)
{
    return request.value(QStringLiteral("username")) == data.account().username
        && request.value(QStringLiteral("accesstoken")) == data.account().usertoken;
}

// The check runs inside the returned handler, so under the router's lock and on the same data the
// wrapped handler then works on.
SimulatorRouter::Handler SimulatorRouter::withSession(Handler handler)
{
    return [handler = std::move(handler)](SimulatorData &data, const SimulatorRequest &request) {
        if (!isSession(data, request))
            return QJsonObject{{"rc", kTokenExpired}};
        return handler(data, request);
    };
}

namespace {
QJsonObject childOfSession(const SimulatorData &data, const QString &username, const QString &token)
{
    for (const QJsonValue &value : data.account().children) {
        const QJsonObject child = value.toObject();
        if (child.value(QLatin1String("username")).toString() == username
            && child.value(QLatin1String("usertoken")).toString() == token)
            return child;
    }
    return QJsonObject();
}
} // namespace

QJsonObject SimulatorRouter::childSession(const SimulatorData &data, const SimulatorRequest &request)
{
    return childOfSession(data, request.value(QStringLiteral("username")), request.value(QStringLiteral("accesstoken")));
}

bool SimulatorRouter::isAccountOrChildSession(const SimulatorData &data, const QString &username,
                                              const QString &token)
{
    // A child entry that lacks one of these members reads as empty text and would equal an empty
    // argument.
    if (username.isEmpty() || token.isEmpty())
        return false;
    if (username == data.account().username && token == data.account().usertoken)
        return true;
    return !childOfSession(data, username, token).isEmpty();
}

SimulatorRouter::Handler SimulatorRouter::withAccountOrChildSession(Handler handler)
{
    return [handler = std::move(handler)](SimulatorData &data, const SimulatorRequest &request) {
        if (!isAccountOrChildSession(data, request.value(QStringLiteral("username")),
                                     request.value(QStringLiteral("accesstoken"))))
            return QJsonObject{{"rc", kTokenExpired}};
        return handler(data, request);
    };
}

// The pattern is anchored at both ends, so it must cover the whole path. Pages are tried in the
// order added and the first match answers.
void SimulatorRouter::addPage(const QString &pattern, PageHandler handler)
{
    m_pages.append({QRegularExpression(QRegularExpression::anchoredPattern(pattern)), std::move(handler)});
}

SimulatorReply SimulatorRouter::handle(const SimulatorRequest &request)
{
    if (request.method == "GET") {
        for (const auto &page : qAsConst(m_pages)) {
            const QRegularExpressionMatch match = page.first.match(request.path);
            if (match.hasMatch()) {
                QMutexLocker lock(&m_mutex);
                return page.second(*m_data, request, match);
            }
        }
        return SimulatorReply::notFound();
    }
    // constFind adds no entry for an unknown path, as operator[] would. Such a path gets a 404
    // before its signature is looked at.
    const auto endpoint = m_actions.constFind(endpointPath(request.path));
    if (endpoint == m_actions.constEnd())
        return SimulatorReply::notFound();
    if (!checkSignature(request))
        return SimulatorReply::rc(kSignatureInvalid);
    const auto handler = endpoint->constFind(request.value(QStringLiteral("action")));
    if (handler == endpoint->constEnd())
        return SimulatorReply::rc(kArgumentInvalid);
    // The mutex is not recursive: a handler or listener that calls handle() or setActionListener()
    // on this router would deadlock.
    QMutexLocker lock(&m_mutex);
    const QJsonObject reply = (*handler)(*m_data, request);
    // Also runs when the handler refused the request, for instance with kTokenExpired, so the
    // listener can't take a call as proof of a change.
    if (m_actionListener)
        m_actionListener(*m_data);
    return SimulatorReply::json(reply);
}

void SimulatorRouter::setActionListener(std::function<void(const SimulatorData &data)> listener)
{
    QMutexLocker lock(&m_mutex);
    m_actionListener = std::move(listener);
}
