#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class AntifraudWidget;
class QNetworkReply;
class QWidget;

// The notice the service may pop up over the pages after a login: its
// address, then its picture, each asked for again up to three times when
// nothing comes back, shown over the whole content area.
class AntifraudPopup : public QObject
{
    Q_OBJECT
public:
    // The notice covers content; the user's "do not remind" sticks in the preferences.
    explicit AntifraudPopup(QWidget *content);

    void request();
    void requestImage();
    void onReply(QNetworkReply *reply);
    void onImageReply(QNetworkReply *reply);
    // Keeps the shown notice over the whole content area.
    void fitContent();

    AntifraudWidget *widget() const { return m_widget; }

private:
    QWidget *m_content;
    AntifraudWidget *m_widget = nullptr;
    int m_popupRetries = 0;
    int m_popupImageRetries = 0;
    QString m_popupImageUrl;
    QNetworkAccessManager m_popupNetwork;
    QNetworkAccessManager m_popupImageNetwork;
};
