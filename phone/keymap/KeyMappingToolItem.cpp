/*
 * Turns a captioned button into a palette tile that can be clicked or dragged. The button receives
 * the mouse events over it, so an event filter copies them to the tile's own handlers, which
 * remember a press and start a drag on the next move. Clicks bypass those handlers and go straight
 * to the message centre as a service call.
 */
#include "keymap/KeyMappingToolItem.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"

#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

KeyMappingToolItem::KeyMappingToolItem(const QString &toolId, const QString &dragPixmapPath,
                                       const QString &serviceName, const QString &caption, const QString &tipText,
                                       QWidget *parent)
    : QWidget(parent)
    , m_button(new QPushButton(this))
    , m_caption(new QLabel(caption, this))
    , m_toolId(toolId)
    , m_dragPixmapPath(dragPixmapPath)
    , m_tipText(tipText)
{
    m_button->setObjectName(QStringLiteral("keymapping_side_item_%1").arg(toolId));
    const int side = int(60 * gScale);
    m_button->setFixedSize(side, side);
    m_caption->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    // Without tracking, moves arrive only while a mouse button is held, and the tip would not show
    // on hover.
    if (!m_tipText.isEmpty())
        m_button->setMouseTracking(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_button, 0, Qt::AlignCenter);
    layout->addWidget(m_caption, 0, Qt::AlignCenter);
    m_button->installEventFilter(this);
    // Captured by value below, so the bytes behind constData() live as long as the connection.
    const QByteArray service = serviceName.toLocal8Bit();
    connect(m_button, &QPushButton::clicked, this,
            [service]() { MessageCenter::defaultCenter()->InvokeModuleServiceByMessage(service.constData(), nullptr); });
}

QMimeData *KeyMappingToolItem::createMimeData() const
{
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("keymappingItemData"), m_toolId.toLocal8Bit());
    return mime;
}

bool KeyMappingToolItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_button)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseMove && !m_tipText.isEmpty()) {
        const QRect r = m_button->rect();
        // QRect's right() and bottom() are one less than the position plus the size. For a
        // 60-pixel button whose top is at global y 100, the centre is 129 and the tip goes to 129
        // + 30 + 1 = 160, just below the last row.
        QPoint global = m_button->mapToGlobal(QPoint((r.right() - r.left()) / 2, (r.bottom() - r.top()) / 2));
        const int height = r.bottom() - r.top() + 1;
        global.setY(int(global.y() + height * 0.5 + 1));
        QToolTip::showText(global, m_tipText);
    }
    const QPointF globalPos = mouse->screenPos();
    const QPoint rounded(int(std::round(globalPos.x())), int(std::round(globalPos.y())));
    QMouseEvent forwarded(type, mapFromGlobal(rounded), rounded, mouse->button(), mouse->buttons(),
                          mouse->modifiers());
    if (type == QEvent::MouseMove)
        mouseMoveEvent(&forwarded);
    else if (type == QEvent::MouseButtonPress)
        mousePressEvent(&forwarded);
    else
        mouseReleaseEvent(&forwarded);
    // False lets the button handle the event as well; swallowing it here would stop clicked from
    // being emitted.
    return false;
}

void KeyMappingToolItem::mousePressEvent(QMouseEvent *)
{
    m_pressed = true;
}

void KeyMappingToolItem::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
}

void KeyMappingToolItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed)
        return;
    // Cleared before the blocking exec, so one press starts at most one drag even if the release
    // never reaches the tile.
    m_pressed = false;
    auto *drag = new QDrag(this);
    drag->setMimeData(createMimeData());
    const QPixmap pixmap(adjusteResourcePath(m_dragPixmapPath));
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    emit dragStarting();
    drag->exec(Qt::MoveAction);
}
