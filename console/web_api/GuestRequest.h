#pragma once

#include "web_api/RequestSigner.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Gets the reply body, or empty bytes when the request failed.
using GuestCallback = std::function<void(const QByteArray &data)>;

// One queued request of the phone-operations client. params holds exactly
// action, uuid, key and value; key and value may hold several entries joined
// with ":::", the n-th key going with the n-th value.
struct GuestRequest
{
    QStringList params;
    GuestCallback callback;

    static const QString kListSeparator;

    // The signed parameters of a request, in the order they are added before
    // the sort: the account's, then guestuuid when given, then every key that
    // is not empty with its value.
    static RequestParams buildParams(const QString &username, const QString &usertoken, const QString &action,
                                     const QString &uuid, const QString &key, const QString &value);
};
