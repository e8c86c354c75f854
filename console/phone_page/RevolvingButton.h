#pragma once

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>

class ForwardingLabel;
class QLabel;
class QParallelAnimationGroup;

// The renewal notice under the phone list: one notice at a time, an icon and
// a line of rich text, sliding to the next notice every five seconds when it
// holds more than one.
class RevolvingButton : public QPushButton
{
    Q_OBJECT
public:
    struct Item
    {
        // Rich text with %1 count, %2 second colour, %3 days, %4 first colour.
        QString text;
        int count = 0;
        int days = 0;
        QString firstColour;
        QString secondColour;
        // Object name of the icon label; the style sheet picks the picture.
        QString icon;
    };

    explicit RevolvingButton(QWidget *parent);

    void setItems(const QList<Item> &items);
    QList<Item> items() const { return m_items; }
    int currentIndex() const { return m_currentIndex; }
    void setButtonProperty(const char *name, const QVariant &value);
    // The text of an item as shown now (colours follow "enablefilter").
    QString richText(const Item &item) const;

    QLabel *iconLabel() const { return m_iconLabel; }
    ForwardingLabel *textLabel() const { return m_textLabel; }
    bool isSliding() const { return !m_slide.isNull(); }
    QTimer *rotationTimer() { return &m_timer; }

public slots:
    void onTimeout();
    void onUpdateText();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ForwardingLabel *makeTextLabel(QWidget *parent);
    void finishSlide();
    static void dropLabel(QLabel *label);

    QList<Item> m_items;
    QTimer m_timer;
    int m_currentIndex = 0;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_incomingIcon = nullptr;
    ForwardingLabel *m_textLabel = nullptr;
    ForwardingLabel *m_incomingText = nullptr;
    QPointer<QParallelAnimationGroup> m_slide;
};
