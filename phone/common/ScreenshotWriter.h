#pragma once

#include "util/SharedHelpers.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

// Writes one screenshot as its pieces arrive and, at the end, unpacks a
// gzip'd one. Any thread; a screenshot that cannot be saved whole leaves no
// file behind.
class ScreenshotWriter
{
public:
    enum class Outcome {
        Saved, // the picture lies at savedPath()
        Empty, // nothing arrived
        WriteFailed, // a piece could not be written
        UnpackFailed, // the archive is broken or too large
        TooLarge, // more arrived than maxBytes
    };

    // path is where the pieces go: "<folder>/<base>.png" or ".png.gz"; a
    // gzip'd download is unpacked beside it as "<base>.png". The pieces
    // together may hold at most maxBytes.
    explicit ScreenshotWriter(QString path, qint64 maxBytes = kMaxScreenshotDownloadBytes);

    QString path() const { return m_path; }
    // Appends a piece: open, write, flush, close. False, and the screenshot
    // spoilt, when it cannot be written.
    bool append(const QByteArray &piece);
    // Ends the screenshot: unpacks, and removes what is left over.
    Outcome finish();
    // Removes whatever was written.
    void discard();
    QString savedPath() const;

private:
    const QString m_path;
    const qint64 m_maxBytes;
    mutable QMutex m_mutex;
    qint64 m_bytes = 0;
    bool m_written = false;
    bool m_spoilt = false;
    bool m_tooLarge = false;
    QString m_saved;
};
