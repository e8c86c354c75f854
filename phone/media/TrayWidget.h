#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;

// A pop-up message at the screen's bottom right: a title (the phone's name,
// always plain text), a content text and a close button. It slides in from
// the right edge, lives 10 s from its last message and slides out again.
// PopMessageManager stacks the pop-ups and deletes them once hidden.
class TrayWidget : public QFrame
{
    Q_OBJECT
    // (x, width): the slide animations run on it.
    Q_PROPERTY(QPoint xAndWidth READ xAndWidth WRITE setXAndWidth)
public:
    ~TrayWidget() override;

    void setMessage(const QString &title, const QString &content);
    // Places and shows the pop-up and starts its life again.
    void showAt(int x, int y, bool animate);
    int popupHeight() const { return m_height; }

    QPoint xAndWidth() const;
    void setXAndWidth(QPoint xAndWidth);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QPushButton *closeButton() const { return m_closeButton; }
    QTimer *lifeTimer() const { return m_lifeTimer; }

signals:
    void onWidgetHide();

public slots:
    void onBtnClose();
    void onLifeTimeout();

protected:
    explicit TrayWidget(Qt::TextFormat contentFormat);
    // Fits the height to the content text; called after new texts.
    virtual void adjustHeight() = 0;
    void paintEvent(QPaintEvent *event) override;

    int contentTop() const;
    // Lays the content label out for its text and returns the text's height.
    int layContentText();
    void setPopupHeight(int height);

private:
    int fullWidth() const;

    QPushButton *m_closeButton;
    QLabel *m_titleLabel;
    QLabel *m_contentLabel;
    int m_height = 0;
    QTimer *m_lifeTimer;
    QPointer<QPropertyAnimation> m_slideOut;
};
