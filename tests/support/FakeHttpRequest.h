#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariantMap>

// One request as FakeHttpServer received it. Query and form values are
// decoded the way a web server does ('+' is a space, %XX a byte, UTF-8 text);
// when a name repeats, the last value wins and the raw text still has all.
struct FakeHttpRequest
{
    QByteArray method;   // "GET", "POST" ...
    QString path;        // without the query
    QByteArray rawQuery; // after '?', as sent
    QVariantMap query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // Fields of an "application/x-www-form-urlencoded" body, or the text parts
    // of a "multipart/form-data" body.
    QVariantMap form;
    // File parts of a multipart body: name -> {"fileName", "contentType", "content" (bytes)}.
    QVariantMap files;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};
