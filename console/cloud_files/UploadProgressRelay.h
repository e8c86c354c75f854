#pragma once

#include "phone_channels/UploadFileService.h"

#include <QObject>

#include <memory>

// Turns the upload engine's reports, made on any thread, into signals on the
// GUI thread without ever making the reporter wait: progress keeps only the
// latest report and posts at most one delivery at a time, 20 ms apart at the
// closest; closing reports
// are each delivered, in order. The callback stays safe after the relay is gone.
class UploadProgressRelay : public QObject
{
    Q_OBJECT
public:
    explicit UploadProgressRelay(QObject *parent);
    ~UploadProgressRelay() override;

    UploadCallback callback() const;

signals:
    void hashing(QString path, qint64 current, qint64 total);
    void progress(QString path, qint64 current, qint64 total);
    void broken();
    // result: "query", "large", "break", the reply text; empty for a cancel or a failure.
    void finished(QString path, QByteArray result);

private:
    struct Shared;
    void deliverLatest();

    std::shared_ptr<Shared> m_shared;
};
