#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QNetworkAccessManager>
#include <QPixmap>
#include <QString>

class QLabel;
class QNetworkReply;

// The small panel under the title bar's link button: the QR code through
// which the service's phone app is installed, with the program's logo in its
// centre.
class QRCodeDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxRetries = 3;

    explicit QRCodeDialog(QWidget *parent);

    void setQrCodeUrl(const QString &url);
    void requestImage();
    void popupAt(int x, int y);

    QLabel *caption() const { return m_caption; }
    QLabel *imageLabel() const { return m_imageLabel; }
    QWidget *busyOverlay() const { return m_busyOverlay; }
    QPixmap image() const { return m_image; }

public slots:
    void onRequestQRCodeImageFinished(QNetworkReply *reply);

private:
    QLabel *m_caption = nullptr;
    QLabel *m_imageLabel = nullptr;
    QWidget *m_busyOverlay = nullptr;
    QPixmap m_image;
    QPixmap m_logo;
    QString m_imageUrl;
    QNetworkAccessManager m_network;
    int m_retries = 0;
};
