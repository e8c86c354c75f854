/*
 * Lays out one message row at fixed, scaled positions and keeps its own copy of the message, whose
 * read flag and visible mark change together in setRead.
 */
#include "messages/MsgBoxItem.h"

#include "util/DisplayScale.h"

#include <QLabel>

MsgBoxItem::MsgBoxItem(const MsgInfo &info, QWidget *parent)
    : QWidget(parent)
    , m_info(info)
{
    setFixedHeight(scaledPixels(70));
    m_title = new QLabel(info.title, this);
    m_title->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setGeometry(scaledPixels(20), scaledPixels(10), scaledPixels(230), scaledPixels(30));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("RodeMsgBoxMailIcon"));
    m_mark->setFixedSize(scaledPixels(16), scaledPixels(6));
    // Before scaling, the mark spans x 2 to 18, just left of the texts that start at 20.
    m_mark->move(scaledPixels(2), scaledPixels(15));
    m_date = new QLabel(info.datetime, this);
    m_date->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_date->setTextFormat(Qt::PlainText);
    m_date->setGeometry(scaledPixels(20), scaledPixels(40), scaledPixels(230), scaledPixels(30));
    m_date->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRead(info.hasRead);
}

MsgBoxItem::~MsgBoxItem() = default;

void MsgBoxItem::setRead(bool read)
{
    m_info.hasRead = read;
    m_mark->setVisible(!read);
}

bool MsgBoxItem::isMarkShown() const
{
    // isHidden reports the mark's own flag; isVisible would also be false while the row or its
    // window is not shown.
    return !m_mark->isHidden();
}
