#pragma once

#include <QObject>

class QEvent;
class QNetworkReply;
class QPushButton;
class QRCodeDialog;
class QWidget;

// The QR code of the phone app behind the title bar's link button: the
// address comes from the service at start-up (asked for again up to three
// times when nothing comes back) and the code shows while the pointer rests
// on the button.
class LinkQrCode : public QObject
{
    Q_OBJECT
public:
    LinkQrCode(QWidget *window, QPushButton *linkButton);

    void resetRetries() { m_qrInfoRetries = 0; }
    void requestInfo();
    void onInfoReply(QNetworkReply *reply);
    // The link button's enter and leave, as the window's event filter sees them.
    void linkButtonEvent(QEvent *event);
    void hide();

    QRCodeDialog *dialog() const { return m_qrCodeDialog; }

private:
    QPushButton *m_linkButton;
    QRCodeDialog *m_qrCodeDialog = nullptr;
    int m_qrInfoRetries = 0;
};
