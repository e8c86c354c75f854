#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// Asks the service to send an SMS code to a number, on a network manager of
// its own, and reads the reply. Every failed transfer moves the service host
// on once. Two requests in a row are two requests: each reply is reported.
class SmsCodeRequester : public QObject
{
    Q_OBJECT
public:
    enum NumberCheck { NumberOk, NumberEmpty, NumberInvalid };

    SmsCodeRequester(bool mustExist, bool startsHostSwitch, QObject *parent);

    static NumberCheck checkNumber(const QString &number);
    // The tip for a refused number, empty for NumberOk (texts of the caller's
    // context come from the caller; this is the shared one).
    static QString invalidNumberTip();

    // Sends the request after checkNumber said NumberOk; false (nothing sent)
    // otherwise.
    bool request(const QString &number);

signals:
    void sigCodeSent();
    void sigCodeFailed(const QString &message);

private:
    void onReply(QNetworkReply *reply);

    QNetworkAccessManager *m_manager;
    bool m_mustExist;
    bool m_startsHostSwitch;
};
