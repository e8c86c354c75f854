/*
 * Builds form bodies that end in a signature over the sorted parameters. Parameters come either as
 * ready "key=value" texts or as key and value pairs, and the two forms sort differently. In both,
 * the signature covers the text before percent-encoding, followed by the secret, while the body
 * carries encoded values.
 */
#include "web_api/RequestSigner.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {
// Assembled at run time so the default does not stand whole in the binary.
QString defaultSignSecret()
{
    static const char *const pieces[] = {"c0ffee51", "d2b7a9e4", "036f8d1b", "5a2c7e90"};
    QString secret;
    for (const char *piece : pieces)
        secret += QLatin1String(piece);
    return secret;
}

QStringList sortedPlain(const QStringList &params)
{
    QStringList sorted = params;
    // QString's operator< compares UTF-16 code units, case-sensitively.
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

RequestParams sortedEncoded(const RequestParams &params)
{
    RequestParams sorted = params;
    // Keys are compared without regard to case, and values not at all. Being stable, the sort
    // leaves "Key" and "key" in the order they were added, so signature text and body agree.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.first.toLower() < b.first.toLower();
    });
    return sorted;
}

QByteArray encodedPair(const QString &key, const QString &value)
{
    // The value alone is encoded; the key goes out as it is.
    return key.toUtf8() + '=' + percentEncodeValue(value);
}

QByteArray withSign(QByteArray body, const QString &sign)
{
    return body + "&sign=" + sign.toLatin1();
}
} // namespace

QString requestSignSecret()
{
    const QString configured =
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Security::sign_secret).toString();
    // A missing or empty setting falls back to the built-in default.
    return configured.isEmpty() ? defaultSignSecret() : configured;
}

QByteArray percentEncodeValue(const QString &value)
{
    // QByteArray::toPercentEncoding keeps exactly A-Z a-z 0-9 - . _ ~ and writes upper-case hex.
    return value.toUtf8().toPercentEncoding();
}

QString requestSignature(const QString &parameterText, const QString &secret)
{
    // The secret follows the text with no separator, and the result is 32 lower-case hex digits.
    return QString::fromLatin1(
        QCryptographicHash::hash((parameterText + secret).toUtf8(), QCryptographicHash::Md5).toHex());
}

QString plainParameterText(const QStringList &params)
{
    return sortedPlain(params).join(QLatin1Char('&'));
}

QString encodedParameterText(const RequestParams &params)
{
    QStringList texts;
    for (const auto &pair : sortedEncoded(params))
        texts.append(pair.first + QLatin1Char('=') + pair.second);
    return texts.join(QLatin1Char('&'));
}

QByteArray signRequestParams(const QStringList &params)
{
    return signRequestParams(params, requestSignSecret());
}

QByteArray signRequestParams(const QStringList &params, const QString &secret)
{
    return signRequestParams(params, params, secret);
}

// The body is made from params and the signature from signedParams, so the two may differ; the
// shorter overload passes the same list for both.
QByteArray signRequestParams(const QStringList &params, const QStringList &signedParams, const QString &secret)
{
    const QStringList sorted = sortedPlain(params);
    QByteArray body;
    for (int i = 0; i < sorted.size(); ++i) {
        const QString &text = sorted.at(i);
        // Splits at the first equals sign, so "k=a=b" has the value "a=b" and is sent as
        // "k=a%3Db". A text without one is sent unencoded.
        const int eq = text.indexOf(QLatin1Char('='));
        if (i)
            body += '&';
        body += eq < 0 ? text.toUtf8() : encodedPair(text.left(eq), text.mid(eq + 1));
    }
    return withSign(body, requestSignature(plainParameterText(signedParams), secret));
}

SignedRequest signRequestParams(const RequestParams &params)
{
    return signRequestParams(params, requestSignSecret());
}

SignedRequest signRequestParams(const RequestParams &params, const QString &secret)
{
    SignedRequest request;
    request.parameterText = encodedParameterText(params);
    request.sign = requestSignature(request.parameterText, secret);
    QByteArray body;
    bool first = true;
    // Uses the same sort as the signed text, which keeps the order sent equal to the order signed.
    for (const auto &pair : sortedEncoded(params)) {
        if (!first)
            body += '&';
        first = false;
        body += encodedPair(pair.first, pair.second);
    }
    request.body = withSign(body, request.sign);
    return request;
}
