#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The signing rule of every web API request of the console. The signature is
// the lower-case hex MD5 of the parameter text followed directly by the
// signing secret; the secret itself never leaves this module except into the
// digest. Values are signed as they are and percent-encoded in the body.
//
// Plain form: "key=value" texts, sorted case-sensitively as whole texts.
// Encoded form: (key, value) pairs, stably sorted by lower-cased key.

using RequestParams = QList<QPair<QString, QString>>;

struct SignedRequest
{
    // The sorted parameters as signed, without the secret.
    QString parameterText;
    QString sign;
    // The form body to post: parameters with encoded values, then "&sign=".
    QByteArray body;
};

// config.ini [security] sign_secret, or the built-in default when unset.
QString requestSignSecret();

QByteArray signRequestParams(const QStringList &params);
QByteArray signRequestParams(const QStringList &params, const QString &secret);
// The body carries params; the signature covers signedParams, a form of the
// same parameters that the service signs differently.
QByteArray signRequestParams(const QStringList &params, const QStringList &signedParams, const QString &secret);
SignedRequest signRequestParams(const RequestParams &params);
SignedRequest signRequestParams(const RequestParams &params, const QString &secret);

// The signed parameter texts of either form, for the service side that
// checks a received signature.
QString plainParameterText(const QStringList &params);
QString encodedParameterText(const RequestParams &params);
QString requestSignature(const QString &parameterText, const QString &secret);

// UTF-8 bytes with everything outside the unreserved set written as %XX.
QByteArray percentEncodeValue(const QString &value);
