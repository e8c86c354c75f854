/*
 * Collects upload reports under a mutex and sorts them into progress and outcomes, and builds byte
 * strings for the agent's answers.
 */
#pragma once

#include "phone_channels/UploadFileService.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QtEndian>

#include <functional>

// What an upload callback heard, on whichever threads reported, and the
// agent's answers on the upload channel. Header-only: it needs the console.

struct Report
{
    QByteArray text;
    qint64 done;
    qint64 total;
};

struct Reports
{
    QMutex mutex;
    QList<Report> all;
    std::function<void(const Report &)> onReport;

    // The returned callback holds a plain pointer to this object, which must outlive every upload
    // using it.
    UploadCallback callback()
    {
        return [this](QString, QByteArray text, qint64 done, qint64 total) {
            const Report r { text, done, total };
            {
                QMutexLocker lock(&mutex);
                all << r;
            }
            // Called after the lock is released, so onReport may call snapshot() without deadlock.
            // It is read without the lock, so set it before reports can arrive.
            if (onReport)
                onReport(r);
        };
    }
    QList<Report> snapshot()
    {
        QMutexLocker lock(&mutex);
        return all;
    }
    // Everything but hashing and sending progress.
    QStringList outcomes()
    {
        QStringList out;
        for (const Report &r : snapshot()) {
            // An empty text with a total of 0 is no progress and stays, as "/0/0".
            if (r.text == "hashing" || (r.text.isEmpty() && r.total > 0))
                continue;
            out << QStringLiteral("%1/%2/%3").arg(QString::fromLatin1(r.text)).arg(r.done).arg(r.total);
        }
        return out;
    }
    QList<qint64> progress()
    {
        QList<qint64> out;
        for (const Report &r : snapshot()) {
            if (r.text.isEmpty() && r.total > 0)
                out << r.done;
        }
        return out;
    }
};

inline QByteArray status(char digit, const QByteArray &after = QByteArray())
{
    // The digit is sent as a character, followed by three zero bytes: status('1', offset(5)) is 12
    // bytes long.
    return QByteArray(1, digit) + QByteArray(3, '\0') + after;
}

inline QByteArray offset(qint64 value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint64>(value, bytes.data());
    return bytes;
}

