#include "messages/BarrageView.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "help/WebViewSetup.h"
#include "messages/MsgHtml.h"
#include "shell/ConsoleUtils.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

BarrageView::BarrageView(QWidget *parent)
    : QFrame(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_strip = new QWidget(this);
    m_strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(m_strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaledPixels(5));
    m_icon = new QLabel(m_strip);
    m_icon->setObjectName(QStringLiteral("RodeBarrageNotify"));
    m_icon->setFixedSize(scaledPixels(17), scaledPixels(17));
    m_text = new QLabel(m_strip);
    m_text->setObjectName(QStringLiteral("RodeBarrageText"));
    m_text->setTextFormat(Qt::RichText);
    layout->addWidget(m_icon, 0, Qt::AlignCenter);
    layout->addSpacing(scaledPixels(5));
    layout->addWidget(m_text, 0, Qt::AlignCenter);
}

void BarrageView::setMessage(const MsgInfo &info)
{
    m_stepCount = 0;
    m_info = info;
    const QString color =
        getRGBString(RodeResourceConfig::getInstance()->getConfig("QssColor", "msgwindow_text_color").toString());
    m_text->setText(MsgHtml::noticeText(info, color));
    m_text->show();
    m_strip->adjustSize();
    m_strip->resize(m_strip->sizeHint().width(), height());
    m_strip->show();
}

QString BarrageView::text() const
{
    return m_text->isHidden() ? QString() : m_text->text();
}

void BarrageView::clear()
{
    m_text->clear();
    m_text->hide();
}

bool BarrageView::step(int pixels)
{
    m_stepCount += pixels;
    m_strip->move(width() - m_stepCount, 0);
    return m_stepCount < m_strip->width() + width();
}

bool BarrageView::placeStatic()
{
    const int available = MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("GET_BARRAGE_WIDTH", nullptr).toInt();
    if (double(available) - 20 * gScale - 18 * gScale > double(m_strip->width())) {
        m_strip->move(0, 0);
        return true;
    }
    return false;
}

void BarrageView::openLink()
{
    const QString link = m_info.linkurl;
    switch (MsgHtml::linkTarget(link)) {
    case 1:
        openExternalLink(QUrl(link));
        break;
    case 2:
        openLinkUrl(link);
        break;
    default:
        break;
    }
    emit stopMsgPlay();
}

void BarrageView::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (event->buttons() & Qt::LeftButton)
        m_pressed = true;
}

void BarrageView::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (m_pressed) {
        m_pressed = false;
        openLink();
    }
}

void BarrageView::enterEvent(QEvent *event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
}

void BarrageView::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
}
