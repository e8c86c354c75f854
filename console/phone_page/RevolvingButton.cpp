/*
 * Keeps one icon label and one text label showing the current notice and replaces both at a timer
 * tick when the list holds more than one. setItems stores the list and fills the labels; onTimeout
 * advances m_currentIndex, builds a second pair one button height below and animates both pairs
 * upwards together. finishSlide then drops the old pair and makes the incoming pair current. A
 * non-null m_slide marks a slide in progress, and onTimeout and finishSlide both test it, so a
 * slide is completed no more than once.
 */
#include "phone_page/RevolvingButton.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "phone_page/ForwardingLabel.h"
#include "util/UiHelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStyle>
#include <QTextDocument>

namespace {
QLabel *makeIconLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Mouse events pass through the icon, so a click on it reaches the button beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

RevolvingButton::RevolvingButton(QWidget *parent)
    : QPushButton(parent)
{
    const double s = gScale;
    setObjectName(QStringLiteral("third_level_button"));
    setFocusPolicy(Qt::NoFocus);
    m_timer.setSingleShot(false);
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, &RevolvingButton::onTimeout);
    // Ticks start before there are any items; onTimeout returns at once while the list is empty.
    m_timer.start();

    m_iconLabel = makeIconLabel(this);
    m_iconLabel->setFixedSize(int(18 * s), int(16 * s));
    QApplication::style()->polish(m_iconLabel);

    // No parent is needed here, because adding the label to the button's layout below makes it a
    // child of the button.
    m_textLabel = makeTextLabel(nullptr);
    m_textLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(16 * s), 0, int(16 * s), 0);
    layout->setSpacing(0);
    layout->addWidget(m_iconLabel, 0, Qt::AlignVCenter);
    layout->addWidget(m_textLabel, 1, Qt::AlignVCenter);

    connect(this, &QPushButton::clicked, this, &RevolvingButton::onUpdateText);
}

ForwardingLabel *RevolvingButton::makeTextLabel(QWidget *parent)
{
    auto *label = new ForwardingLabel(parent);
    // Every notice's label is set up alike, the ones that slide in too: the
    // padding also gives the label the frame its words are indented by, so a
    // label without it would show them hard against the icon.
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    // The padding follows the display scale: a gScale of 1.5 gives "padding-top: 3px;".
    label->setStyleSheet(QStringLiteral("padding-top: %1px;").arg(2 * gScale, 0, 'g', -1));
    // With the label itself as context the connection ends when the label is deleted, so the
    // captured pointer is not used after that.
    connect(label, &QLabel::linkActivated, label, [label] {
        label->setProperty("activateLink", true);
        const QVariant page(2);
        MessageCenter::defaultCenter()->postModuleMessage("OPEN_SETTING", &page);
    });
    return label;
}

QString RevolvingButton::richText(const Item &item) const
{
    QString first = item.firstColour;
    QString second = item.secondColour;
    if (property("enablefilter").toBool()) {
        first = QStringLiteral("rgb(255, 255, 255)");
        second = first;
    }
    // Each arg call fills the lowest-numbered marker still left, so the order of the calls must
    // match %1 to %4. A text without %2 would put the second colour in the place of %3.
    return item.text.arg(item.count).arg(second).arg(item.days).arg(first);
}

void RevolvingButton::setItems(const QList<Item> &items)
{
    m_items = items;
    // An empty list leaves m_currentIndex and the minimum width as they were; only the labels
    // change.
    if (m_items.isEmpty()) {
        m_iconLabel->hide();
        if (m_textLabel)
            m_textLabel->setText(QString());
        return;
    }
    // A shorter list than before starts again at its first item.
    if (m_currentIndex >= m_items.size())
        m_currentIndex = 0;
    const Item &current = m_items.at(m_currentIndex);
    // The style sheet matches on the object name, so the name has to be set before the label is
    // polished again.
    m_iconLabel->setObjectName(current.icon);
    repolish(m_iconLabel);
    m_textLabel->setObjectName(objectName());
    repolish(m_textLabel);
    m_iconLabel->show();
    m_textLabel->show();
    m_textLabel->setText(richText(current));

    // The widest of all the notices sets the minimum width, not just the one showing, so the
    // button need not grow as they revolve. The texts are rich text, so each is laid out in a
    // QTextDocument rather than measured as plain characters.
    qreal widest = 0;
    for (const Item &item : qAsConst(m_items)) {
        QTextDocument document;
        QFont font = document.defaultFont();
        font.setPixelSize(int(12 * gScale));
        document.setDefaultFont(font);
        document.setHtml(richText(item));
        document.adjustSize();
        widest = qMax(widest, qreal(int(document.idealWidth())));
    }
    // Text, icon and both side margins of 16: at a gScale of 1, a widest text of 200 and an icon
    // of 18 give 200 + 18 + 32 = 250.
    setMinimumWidth(int(widest + m_iconLabel->width() + 32 * gScale));
}

void RevolvingButton::setButtonProperty(const char *name, const QVariant &value)
{
    if (qstrcmp(name, "enablefilter") == 0) {
        // The incoming icon exists only during a slide and is skipped when null. During one, both
        // icons change, so the filter looks alike on the pair leaving and the pair arriving.
        for (QLabel *label : { m_iconLabel, m_incomingIcon }) {
            if (!label)
                continue;
            label->setProperty(name, value);
            repolish(label);
        }
    }
    // richText reads this property from the button, so words already shown take the new colours
    // when their text is next built.
    setProperty(name, value);
}

void RevolvingButton::onUpdateText()
{
    // Runs setItems again with the same list, which rebuilds the text with the present colours;
    // the current index is kept because it is still in range.
    setItems(QList<Item>(m_items));
}

// Takes a label out of view and out of the button at once but leaves its deletion to the event
// loop, since the caller may be running inside a signal. Null is accepted.
void RevolvingButton::dropLabel(QLabel *label)
{
    if (!label)
        return;
    label->hide();
    label->setParent(nullptr);
    label->deleteLater();
}

void RevolvingButton::onTimeout()
{
    const int n = m_items.size();
    if (n == 0)
        return;
    // A single notice has nothing to slide to, so its icon and text are refreshed in place.
    if (n == 1) {
        m_currentIndex = 0;
        m_iconLabel->show();
        m_iconLabel->setObjectName(m_items.first().icon);
        repolish(m_iconLabel);
        m_textLabel->setText(richText(m_items.first()));
        return;
    }
    // A slide still running when the next tick comes (the event loop was held
    // up) is completed first, so that only finished labels become current.
    if (m_slide) {
        // Stopping a group before its end does not emit finished, so the swap of labels is called
        // by hand.
        m_slide->stop();
        finishSlide();
    }

    // Wraps after the last notice: with three items the index runs 0, 1, 2, 0.
    m_currentIndex = m_currentIndex + 1 >= n ? 0 : m_currentIndex + 1;
    const Item &next = m_items.at(m_currentIndex);
    const double s = gScale;
    const int h = height();

    m_incomingIcon = makeIconLabel(this);
    m_incomingIcon->show();
    m_incomingIcon->setObjectName(next.icon);
    m_incomingIcon->setProperty("enablefilter", property("enablefilter"));
    // Centred as in the button, then moved down by one height: with h at 40 and a scale of 1, y is
    // 12 + 40 = 52, just out of view below.
    m_incomingIcon->setGeometry(0, int((h - 16 * s) * 0.5 + h), int(18 * s), int(16 * s));
    QApplication::style()->polish(m_incomingIcon);

    m_incomingText = makeTextLabel(this);
    m_incomingText->show();
    m_incomingText->setObjectName(objectName());
    m_incomingText->setGeometry(m_incomingIcon->width(), h, width() - m_incomingIcon->width(), h);
    m_incomingText->setText(richText(next));

    auto *group = new QParallelAnimationGroup(this);
    auto animate = [group](QWidget *target, const QRect &from, const QRect &to) {
        auto *animation = new QPropertyAnimation(target, "geometry", group);
        animation->setDuration(500);
        animation->setStartValue(from);
        animation->setEndValue(to);
        group->addAnimation(animation);
    };
    // The places of the current labels are read before anything moves, since they are also where
    // the incoming labels must end. With h at 40, a text at y 0 leaves to -40 while its successor
    // comes from 40 to 0.
    const QRect text = m_textLabel->geometry();
    const QRect icon = m_iconLabel->geometry();
    animate(m_textLabel, text, text.translated(0, -h));
    animate(m_incomingText, m_incomingText->geometry(), text);
    animate(m_iconLabel, icon, icon.translated(0, -h));
    animate(m_incomingIcon, m_incomingIcon->geometry(), icon);
    connect(group, &QAbstractAnimation::finished, this, &RevolvingButton::finishSlide);
    // Set before the start, because finishSlide does nothing while m_slide is null.
    m_slide = group;
    group->start();
}

// Ends a slide, either from the group's finished signal or from onTimeout. m_slide is cleared and
// the group disconnected first, so a second call returns early; the group is deleted later because
// it may be the one emitting the signal.
void RevolvingButton::finishSlide()
{
    if (!m_slide)
        return;
    QParallelAnimationGroup *group = m_slide;
    m_slide.clear();
    group->disconnect(this);
    group->deleteLater();
    dropLabel(m_textLabel);
    dropLabel(m_iconLabel);
    // The incoming labels become the current ones, and their old pointers are nulled so that each
    // label is held by one member only.
    m_textLabel = m_incomingText;
    m_iconLabel = m_incomingIcon;
    m_incomingText = nullptr;
    m_incomingIcon = nullptr;
}

void RevolvingButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    setCursor(Qt::ArrowCursor);
}

void RevolvingButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    setCursor(Qt::PointingHandCursor);
}
