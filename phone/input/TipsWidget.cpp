/*
 * Slides a one-line banner down over the picture, holds it for a given time and hides it again.
 * showTips stores the texts and starts a chain of one-shot timers: each moveTips tick advances
 * m_step, and the tick after the last step arms the hide timer. The box is not kept in a member;
 * layoutFor derives it from the widget size and m_step for both the window mask and the painting,
 * so the two agree while they see the same step. Input that lands on the banner is passed on to
 * inputTarget().
 */
#include "input/TipsWidget.h"

#include "config/RodeResourceConfig.h"
#include "input/EventForwarding.h"
#include "input/TipsItem.h"
#include "util/UiHelpers.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>

namespace {

const int kSlideStepMs = 10;
const int kLastStep = 20;

} // namespace

TipsWidget::TipsWidget(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowDoesNotAcceptFocus)
    , BossKeyProcessor(this)
    , m_hideTimer(new QTimer(this))
    , m_slideTimer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Part of the phone window: shown and clicked without taking the
    // keyboard from it, and, as a window the phone window owns, kept above
    // it by the desktop, in full screen too.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_hideTimer->setSingleShot(true);
    m_slideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &TipsWidget::hideTips);
    connect(m_slideTimer, &QTimer::timeout, this, &TipsWidget::moveTips);
}

TipsWidget::~TipsWidget() = default;

void TipsWidget::showTips(const QString &message, const QString &keyText, int duration, const QString &iconPath)
{
    // A tip in its hold phase is dropped first, so the new one slides in from step 1. A tip still
    // sliding has no active hide timer: its text is replaced and the slide carries on from the
    // step it had reached.
    if (m_hideTimer->isActive()) {
        m_hideTimer->stop();
        m_step = 1;
        repaint();
        hide();
    }
    m_message = message;
    m_keyText = keyText;
    m_duration = duration;
    m_iconPath = iconPath;
    // The box width follows the message, so the mask has to match the new text before the window
    // appears.
    shapeToBox();
    show();
    m_slideTimer->start(kSlideStepMs);
}

bool TipsWidget::isShowingTip() const
{
    return isVisible() && (m_slideTimer->isActive() || m_hideTimer->isActive());
}

void TipsWidget::hideTips()
{
    m_step = 1;
    shapeToBox();
    repaint();
    hide();
}

void TipsWidget::moveTips()
{
    // Step 1 is the starting position, so ticks 1 to 19 bring m_step to 20; tick 20 finds no step
    // left and starts the hold, about 200 ms after showTips.
    if (m_step <= kLastStep - 1) {
        ++m_step;
        m_slideTimer->start(kSlideStepMs);
        shapeToBox();
        repaint();
        return;
    }
    m_hideTimer->stop();
    m_hideTimer->start(qMax(0, m_duration));
}

TipsWidget::Layout TipsWidget::layoutFor(const QSize &size, int step) const
{
    const int w = size.width();
    const int h = size.height();
    Layout layout;
    layout.font.setFamily(QStringLiteral("\"微软雅黑\",\"宋体\",Tahoma"));
    layout.font.setWeight(50);
    int pixelSize = 14;
    // Text grows with the width but does not go below 14 pixels: 1920x1080 gives 14 * 1920 / 1280
    // = 21, and so does portrait 1080x1920 with its reference of 720.
    const float reference = w > h ? 1280.0f : 720.0f;
    if (float(w) / reference > 1.0f)
        pixelSize = int(14.0f * float(w) / reference);
    layout.font.setPixelSize(pixelSize);
    const int line = QFontMetrics(layout.font).height();

    const QPixmap icon = m_iconPath.isEmpty() ? QPixmap() : QPixmap(m_iconPath);
    if (!icon.isNull())
        layout.items.emplace_back(new TipsIconItem(icon.scaledToHeight(line + 10, Qt::SmoothTransformation)));
    // Two parts mean the key name occurs exactly once: "Press F1 to exit" with "F1" gives "Press",
    // a framed "F1" and "to exit". Empty parts are kept so that a key name at either end still
    // counts as two; with none or several occurrences the message is shown plain.
    const QStringList parts = m_keyText.isEmpty() ? QStringList() : m_message.split(m_keyText, Qt::KeepEmptyParts);
    if (parts.size() != 2) {
        layout.items.emplace_back(new TipsTextItem(m_message, layout.font, false));
    } else {
        const QString before = parts.at(0).trimmed();
        const QString after = parts.at(1).trimmed();
        if (!before.isEmpty())
            layout.items.emplace_back(new TipsTextItem(before, layout.font, false));
        layout.items.emplace_back(new TipsTextItem(m_keyText, layout.font, true));
        if (!after.isEmpty())
            layout.items.emplace_back(new TipsTextItem(after, layout.font, false));
    }

    // p is the running right edge, from a margin of 25 with gaps of 10. Items of width 40 and 60
    // get centres at 45 and 105 and leave p at 135, so on a 1280 wide widget the box starts at 640
    // - 160 / 2 = 560.
    int p = 25;
    for (size_t i = 0; i < layout.items.size(); ++i) {
        TipsItem &item = *layout.items[i];
        if (i > 0)
            p += 10;
        item.offsetX = int(p + item.width() * 0.5);
        p += item.width();
    }
    const int left = int(w * 0.5) - (p + 25) / 2;
    // The final top edge, which rests the middle of the box at 68/720 of the height. With h = 720
    // and line = 19 it is 68 - 25 = 43: step 1 puts the top at 43 / 20 = 2, step 20 at 43, with
    // the middle at (43 + 93) / 2 = 68.
    const int a = int(h * 68 / 720) - (line + 31) / 2;
    const int top = step * a / kLastStep;
    const int bottom = top + line + 31;
    layout.box = QRect(left, top, p + 26, line + 32);
    for (auto &item : layout.items) {
        item->x = left + item->offsetX;
        item->y = (top + bottom) / 2;
    }
    return layout;
}

void TipsWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Layout layout = layoutFor(size(), m_step);
    painter.setFont(layout.font);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(layout.box);
    const QColor fill = getColor(
        RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QStringLiteral("transparent_black_color")).toString());
    painter.fillPath(path, QBrush(fill));
    for (auto &item : layout.items)
        item->paint(&painter);
}

void TipsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    shapeToBox();
}

// The window is only its box: a desktop without a compositor shows the
// clear rest of a translucent window black, over the whole picture.
void TipsWidget::shapeToBox()
{
    setMask(QRegion(layoutFor(size(), m_step).box));
}

QWidget *TipsWidget::inputTarget() const
{
    if (m_target)
        return m_target;
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void TipsWidget::forwardMouse(QMouseEvent *event)
{
    forwardMouseEvent(this, inputTarget(), event);
}

void TipsWidget::forwardKey(QKeyEvent *event)
{
    event->accept();
    if (QWidget *target = inputTarget()) {
        // postEvent takes ownership and delivers later, so the target gets a heap copy; the
        // original belongs to whoever dispatched it.
        QCoreApplication::postEvent(target, new QKeyEvent(event->type(), event->key(), event->modifiers(),
                                                          event->nativeScanCode(), event->nativeVirtualKey(),
                                                          event->nativeModifiers(), event->text(),
                                                          event->isAutoRepeat(), ushort(event->count())));
    }
}

bool TipsWidget::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // QWidget::event uses Tab to move the focus and may consume it before keyPressEvent;
        // calling the handlers here gets it forwarded like other keys.
        if (key->key() == Qt::Key_Tab) {
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            else
                keyReleaseEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void TipsWidget::mousePressEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void TipsWidget::mouseMoveEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void TipsWidget::mouseReleaseEvent(QMouseEvent *event)
{
    forwardMouse(event);
}

void TipsWidget::wheelEvent(QWheelEvent *event)
{
    forwardWheelEvent(inputTarget(), event);
}

void TipsWidget::keyPressEvent(QKeyEvent *event)
{
    forwardKey(event);
}

void TipsWidget::keyReleaseEvent(QKeyEvent *event)
{
    forwardKey(event);
}
