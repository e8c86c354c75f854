#include "mainwindow/PosWidget.h"

#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "input/EventForwarding.h"
#include "util/UiHelpers.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <QWheelEvent>

namespace {
constexpr int kPosBoxBoldWeight = 75;

int posBoxWidth()
{
    return int(64 * gScale);
}

int posBoxPixelSize()
{
    return int(14 * gScale);
}

QColor posBoxColor(const char *name)
{
    return getColor(RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QLatin1String(name)).toString());
}
} // namespace

PosWidget::PosWidget(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowDoesNotAcceptFocus)
    , BossKeyProcessor(this)
{
    setObjectName(QStringLiteral("MousePosWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Part of the phone window: shown and clicked without taking the
    // keyboard from it, and, as a window the phone window owns, kept above
    // it by the desktop, in full screen too.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_MouseTracking);
}

PosWidget::~PosWidget() = default;

bool PosWidget::mouseCaptured() const
{
    return m_mouseCaptured && m_mouseCaptured();
}

QWidget *PosWidget::inputTarget() const
{
    if (m_target)
        return m_target;
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void PosWidget::setPosition(const QPoint &position)
{
    m_x = position.x();
    m_y = position.y();
    if (!mouseCaptured())
        repaint();
}

void PosWidget::updateSize()
{
    QFont font;
    font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("宋体"), QStringLiteral("Tahoma")});
    font.setWeight(kPosBoxBoldWeight);
    font.setPixelSize(posBoxPixelSize());
    const int height = mouseCaptured() ? 0 : 2 * QFontMetrics(font).height();
    setFixedSize(posBoxWidth(), height);
}

void PosWidget::mousePressEvent(QMouseEvent *event)
{
    forwardMouseEvent(this, inputTarget(), event);
}

void PosWidget::mouseReleaseEvent(QMouseEvent *event)
{
    forwardMouseEvent(this, inputTarget(), event);
}

void PosWidget::mouseMoveEvent(QMouseEvent *event)
{
    forwardMouseEvent(this, inputTarget(), event);
}

void PosWidget::wheelEvent(QWheelEvent *event)
{
    forwardWheelEvent(inputTarget(), event);
}

void PosWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.setPen(posBoxColor("text_theme_color3"));
    QFont font = painter.font();
    font.setWeight(kPosBoxBoldWeight);
    font.setPixelSize(posBoxPixelSize());
    painter.setFont(font);
    const bool captured = mouseCaptured();
    const int line = QFontMetrics(font).height();
    painter.fillRect(QRect(0, 0, posBoxWidth(), captured ? 0 : 2 * line), QBrush(posBoxColor("transparent_black_color")));
    if (captured)
        return;
    painter.drawText(QRectF(1, 0, width(), height()), QStringLiteral("X: %1").arg(m_x), QTextOption());
    painter.drawText(QRectF(1, line, width(), height()), QStringLiteral("Y: %1").arg(m_y), QTextOption());
}
