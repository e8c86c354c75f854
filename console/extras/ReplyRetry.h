#pragma once

#include <QByteArray>

#include <functional>

class QNetworkReply;

// The body of a finished reply, which is released. An empty body (a failed or
// empty answer) spends one retry on `retry` while `retries` is below
// `maxRetries`; the caller then just stops.
QByteArray replyBodyOrRetry(QNetworkReply *reply, int &retries, int maxRetries, const std::function<void()> &retry);
