#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

// One reply of the web API: a JSON object with the result code "rc" and the
// payload "data". Only an integer rc of 0 is a success; a reply without a
// usable rc is a failure, so its payload never reaches the account or the
// phone model.
class WebApiReply
{
public:
    // The code a reply gets when its rc is missing or not an integer; outside
    // the service's own codes.
    static constexpr int kMissingRc = 1;

    static WebApiReply parse(const QByteArray &body);

    // The body was a JSON object.
    bool isObject() const { return m_isObject; }
    bool hasRc() const { return m_hasRc; }
    int rc() const { return m_rc; }
    bool isSuccess() const { return m_isObject && m_hasRc && m_rc == 0; }
    QJsonObject object() const { return m_object; }
    QJsonValue data() const { return m_object.value(QLatin1String("data")); }
    QJsonObject dataObject() const { return data().toObject(); }

private:
    bool m_isObject = false;
    bool m_hasRc = false;
    int m_rc = kMissingRc;
    QJsonObject m_object;
};
