#pragma once

#include <QFrame>
#include <QPixmap>
#include <QRect>

class QCheckBox;
class QPushButton;

// The service's notice picture over the main window's pages: a dimmed layer
// with the picture, a do-not-remind box and a close button centred on it.
class AntifraudWidget : public QFrame
{
    Q_OBJECT
public:
    explicit AntifraudWidget(QWidget *parent);

    void setImage(const QPixmap &pixmap);
    void layoutItems();

    QPixmap picture() const { return m_picture; }
    QRect pictureRect() const { return m_pictureRect; }
    QCheckBox *checkBox() const { return m_checkBox; }
    QPushButton *closeButton() const { return m_closeButton; }

signals:
    void sig_closeWidget(bool bNotRemind);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_closeButton = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QPixmap m_picture;
    QRect m_pictureRect;
};
