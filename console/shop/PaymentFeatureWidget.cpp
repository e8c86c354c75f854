/*
 * Lays text tags, feature icons and extra widgets out in a line and shows as many whole ones as
 * fit between two arrows. The setters, the arrows, the wheel, showing and resizing all end in
 * layoutItems(). It marks the items as included or not, places them on the body, settles the first
 * one shown and sizes the scroll area. updateArrows() then applies the scroll position and shows
 * or hides the arrows. m_items holds the tags, with key -1, before the features; m_extraItems
 * follows them on the body.
 */
#include "shop/PaymentFeatureWidget.h"

#include "shop/TipButton.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

namespace {
// "feature" is the number given to the style sheet as a property, "key" the bit tested against the
// feature mask. In this table the key is 1 shifted left by feature - 1, so feature 5 has key 16.
// The three texts are translation keys, looked up once when the button is made.
struct Feature
{
    int feature;
    int key;
    const char *text;
    const char *title;
    const char *content;
};

// Display order; the style sheet picks each picture by "feature".
const Feature kFeatures[] = {
    {5, 16, "Lb_Short_Root", "Lb_RootDetailTitle", "Lb_RootDetailContent"},
    {1, 1, "Lb_Short_GMS", "Lb_GMSDetailTitle", "Lb_GMSDetailContent"},
    {3, 4, "Lb_Short_Profile", "Lb_ProfileDetailTitle", "Lb_ProfileDetailContent"},
    {4, 8, "Lb_Short_GPS", "Lb_GPSDetailTitle", "Lb_GPSDetailContent"},
    {6, 32, "Lb_Short_Camera", "Lb_CameraDetailTitle", "Lb_CameraDetailContent"},
    {7, 64, "Lb_Short_ADB", "Lb_ADBDetailTitle", "Lb_ADBDetailContent"},
    {8, 128, "Lb_Short_OperationRecord", "Lb_OperationRecordDetailTitle", "Lb_OperationRecordDetailContent"},
    {9, 256, "Lb_Short_AudioS2M", "Lb_AudioS2MDetailTitle", "Lb_AudioS2MDetailContent"},
    {2, 2, "Lb_Short_XPosed", "Lb_XPosedDetailTitle", "Lb_XPosedDetailContent"},
    {10, 512, "Lb_Short_SetResolution", "Lb_SetResolutionDetailTitle", "Lb_SetResolutionDetailContent"},
};
} // namespace

PaymentFeatureWidget::PaymentFeatureWidget(QWidget *parent)
    : QFrame(parent)
    , m_leftInset(scaledPixels(30))
{
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("payment_scrollwidget_payitem"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->verticalScrollBar()->setEnabled(false);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setMouseTracking(true);
    m_scrollArea->installEventFilter(this);
    // Wheel turns arrive at the viewport first.
    m_scrollArea->viewport()->installEventFilter(this);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("payment_widget_paybody"));
    m_scrollArea->setWidget(m_body);
    // With auto repeat a held arrow sends clicked again and again, so the strip moves on item by
    // item.
    for (QPushButton **arrow : {&m_prevButton, &m_nextButton}) {
        *arrow = new QPushButton(this);
        (*arrow)->setFixedSize(scaledPixels(26), scaledPixels(26));
        (*arrow)->setAutoRepeat(true);
        (*arrow)->hide();
    }
    m_prevButton->setObjectName(QStringLiteral("payment_scroll_prev"));
    m_nextButton->setObjectName(QStringLiteral("payment_scroll_next"));
    connect(m_prevButton, &QPushButton::clicked, this, &PaymentFeatureWidget::onbtnClickPrev);
    connect(m_nextButton, &QPushButton::clicked, this, &PaymentFeatureWidget::onbtnClickNext);

    // Feature numbers from 100 mark text tags. The four buttons are made once and stay hidden;
    // they enter m_items only when setTexts() has a text for them.
    for (int tag = 100; tag <= 103; ++tag) {
        TipButton *button = makeFeatureButton(tag, QString(), QString(), QString());
        button->hide();
        m_textButtons.append(button);
    }
    for (const Feature &feature : kFeatures)
        m_items.append({feature.key, makeFeatureButton(feature.feature, tr(feature.text), tr(feature.title),
                                                       tr(feature.content))});
    layoutItems();
}

TipButton *PaymentFeatureWidget::makeFeatureButton(int feature, const QString &text, const QString &title,
                                                   const QString &content)
{
    auto *button = new TipButton(title, content, m_body);
    button->setFixedSize(scaledPixels(51), scaledPixels(48));
    button->setObjectName(QStringLiteral("payment_setmeal_featureicon"));
    button->setProperty("feature", feature);
    button->setText(text);
    // Text tags explain nothing: they keep the strip's cursor.
    if (feature >= 100)
        button->unsetCursor();
    return button;
}

void PaymentFeatureWidget::setFeatureMask(int mask)
{
    m_featureMask = mask;
    layoutItems();
}

void PaymentFeatureWidget::setLeftInset(int pixels)
{
    m_leftInset = pixels;
    layoutItems();
}

void PaymentFeatureWidget::setExtraItems(const QList<Item> &items)
{
    m_extraItems = items;
    // The body becomes the parent of each extra widget and so deletes it in the end; the window
    // flags are passed along because setParent() would otherwise reset them. Null widgets are
    // skipped here and in the layout. layoutItems() calls show() on m_items only, so whether an
    // extra widget is visible is up to its owner.
    for (const Item &item : items) {
        if (item.second)
            item.second->setParent(m_body, item.second->windowFlags());
    }
    layoutItems();
}

void PaymentFeatureWidget::setTexts(const QString &first, const QString &second, const QString &third,
                                    const QString &fourth)
{
    const QString texts[] = {first, second, third, fourth};
    for (int i = 0; i < 4; ++i) {
        TipButton *button = m_textButtons.at(i);
        button->setText(escapeMnemonics(texts[i]));
        button->setVisible(!texts[i].isEmpty());
        // A text tag (a system version, say) is as wide as its text.
        button->ensurePolished();
        // At scale 1 a text 60 pixels wide gives 76, one of 20 gives the least width, 51. The raw
        // text is measured, not the one that went through escapeMnemonics().
        button->setFixedWidth(qMax(scaledPixels(51), button->fontMetrics().horizontalAdvance(texts[i]) + scaledPixels(16)));
    }
    // The old tags leave the list first, so a second call cannot list a button twice. The buttons
    // themselves live on in m_textButtons.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [](const Item &item) { return item.first == -1; }),
                  m_items.end());
    // Only texts that are not empty move the insert position on: "A", "", "B", "" puts the first
    // and third tag side by side ahead of the features.
    int front = 0;
    for (int i = 0; i < 4; ++i) {
        if (!texts[i].isEmpty())
            m_items.insert(front++, {-1, m_textButtons.at(i)});
    }
    layoutItems();
}

void PaymentFeatureWidget::layoutItems()
{
    const int frame = m_scrollArea->frameWidth();
    const int room = qMax(0, width() - 2 * m_leftInset - 2 * frame);
    m_body->setFixedHeight(height());
    for (const Item &item : qAsConst(m_items)) {
        // -1 has to be ruled out by itself: all its bits are set, so every key would match.
        // Otherwise a mask of 17 includes keys 16 and 1 and no other feature, while text tags need
        // no bit.
        bool enabled = m_featureMask != -1;
        if (item.first != -1)
            enabled = enabled && (item.first & m_featureMask) != 0;
        // A style sheet does not follow a changed property by itself, hence the repolish below.
        item.second->setProperty("enable", enabled ? QStringLiteral("1") : QStringLiteral("0"));
        item.second->show();
        repolish(item.second);
    }
    const int gap = scaledPixels(16);
    QList<QPair<int, int>> spans;
    int x = 0;
    for (const QList<Item> *list : {&m_items, &m_extraItems}) {
        for (const Item &item : *list) {
            if (!item.second)
                continue;
            item.second->move(x, (m_body->height() - item.second->height()) / 2);
            spans.append({x, item.second->width()});
            x += item.second->width() + gap;
        }
    }
    // x ends one gap behind the last item; with no items it is 0, and the bound keeps the width
    // from going negative.
    m_body->setFixedWidth(qMax(x - gap, 0));

    // The strip shows whole items only, from m_first on, and scrolls item by
    // item: a part of an icon reads as a different icon.
    m_first = qBound(0, m_first, qMax(0, spans.size() - 1));
    // Gives the last item that ends within the room when "first" stands at the left edge; "first"
    // itself counts even if it is too wide. Ten icons of 51 with gaps of 16 start at 0, 67, 134
    // and so on: in a room of 340, item 4 is the last from item 0, as it ends at 319.
    auto lastFitting = [&spans, room](int first) {
        int last = first;
        while (last + 1 < spans.size() && spans.at(last + 1).first + spans.at(last + 1).second - spans.at(first).first <= room)
            ++last;
        return last;
    };
    // An empty strip has -1 here, so m_moreAfter becomes false and spans.at(last) is not reached.
    int last = spans.isEmpty() ? -1 : lastFitting(m_first);
    // Scrolled to the end, the room left fills with the items before.
    while (m_first > 0 && last == spans.size() - 1 && lastFitting(m_first - 1) == last)
        --m_first;
    m_scrollStart = spans.isEmpty() ? 0 : spans.at(m_first).first;
    m_moreAfter = last >= 0 && last < spans.size() - 1;
    // When items are left out on either side, the area shrinks to the end of the last whole one,
    // here 319 instead of 340, so no part of the next shows.
    int shown = room;
    if (m_first > 0 || m_moreAfter)
        shown = qMin(room, spans.at(last).first + spans.at(last).second - m_scrollStart);
    m_scrollArea->setGeometry(m_leftInset, 0, shown + 2 * frame, height());
    // The range is set by hand because setValue() in updateArrows() is clamped to it, and the old
    // range may be too short.
    m_scrollArea->horizontalScrollBar()->setRange(0, qMax(0, m_body->width() - shown));
    const QRect area = m_scrollArea->geometry();
    const int arrowGap = scaledPixels(2);
    // The arrows stand just outside the area but stay within the widget: with a small inset they
    // overlap the area, which is why updateArrows() raises them.
    m_prevButton->move(qMax(0, area.x() - m_prevButton->width() - arrowGap), (height() - m_prevButton->height()) / 2);
    m_nextButton->move(qMin(width() - m_nextButton->width(), area.x() + area.width() + arrowGap),
                       (height() - m_nextButton->height()) / 2);
    updateArrows();
    update();
    // The scroll area sets its bar's range again once its layout ran.
    QTimer::singleShot(1, this, &PaymentFeatureWidget::updateArrows);
}

// Runs at once and again from the timer. It only applies what layoutItems() has settled, so
// running it twice gives the same result.
void PaymentFeatureWidget::updateArrows()
{
    m_scrollArea->horizontalScrollBar()->setValue(m_scrollStart);
    m_prevButton->setVisible(m_first > 0);
    m_nextButton->setVisible(m_moreAfter);
    m_prevButton->raise();
    m_nextButton->raise();
}

void PaymentFeatureWidget::onbtnClickPrev()
{
    if (m_first > 0)
        --m_first;
    layoutItems();
}

void PaymentFeatureWidget::onbtnClickNext()
{
    if (m_moreAfter)
        ++m_first;
    layoutItems();
}

bool PaymentFeatureWidget::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_scrollArea || watched == m_scrollArea->viewport()) && event->type() == QEvent::Wheel) {
        // Only the sign of the vertical turn counts: 360 steps no further than 120, and a purely
        // sideways turn moves nothing.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta < 0)
            onbtnClickNext();
        else if (delta > 0)
            onbtnClickPrev();
        m_scrollArea->setFocus(Qt::OtherFocusReason);
    }
    return QFrame::eventFilter(watched, event);
}

void PaymentFeatureWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    layoutItems();
}

void PaymentFeatureWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutItems();
}
