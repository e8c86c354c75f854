#pragma once

#include "extras/AdInfo.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class QNetworkReply;

// One advert picture: downloads it when the list has none yet, paints it over
// the whole widget and opens the advert's target on a click.
class AdInfoItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxRetries = 5;

    explicit AdInfoItemWidget(QWidget *parent);

    void setAdInfo(const AdInfo &ad);
    void loadImage();

    QString id() const { return m_id; }
    QString directedUrl() const { return m_directedUrl; }
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onImageReply(QNetworkReply *reply);

    QString m_id;
    QString m_title;
    QString m_imageUrl;
    QString m_directedUrl;
    QPixmap m_picture;
    int m_retries = 0;
    bool m_pressed = false;
};
