/*
 * Shows one record as a row: the drag mark and buttons are child widgets placed by hand, while the
 * title and command are painted straight onto the frame. resizeEvent places the buttons from the
 * right edge leftwards, and paintEvent takes the select button's x as the limit for the command
 * text, so a change to one affects the other. Clicks leave the row as signals built from m_record.
 */
#include "adb/AdbListItemWidget.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

AdbListItemWidget::AdbListItemWidget(const AdbRecordInfo &record, QWidget *parent)
    : QFrame(parent)
    , m_record(record)
{
    m_dragMark = new QLabel(this);
    m_dragMark->setObjectName(QStringLiteral("adb_command_dragmark"));
    m_dragMark->setFixedSize(scaledPixels(14), scaledPixels(14));

    m_selectButton = new QPushButton(tr("Btn_Select"), this);
    m_selectButton->setObjectName(QStringLiteral("adb_command_textbtn"));
    m_selectButton->setFixedHeight(scaledPixels(12));
    m_selectButton->setCursor(Qt::PointingHandCursor);

    m_editButton = new QPushButton(this);
    m_editButton->setObjectName(QStringLiteral("adb_command_edit"));
    m_editButton->setFixedSize(scaledPixels(12), scaledPixels(12));

    m_deleteButton = new QPushButton(this);
    m_deleteButton->setObjectName(QStringLiteral("adb_command_delete"));
    m_deleteButton->setFixedSize(scaledPixels(12), scaledPixels(12));

    // Holds both texts in full, since paintEvent may shorten them.
    setToolTip(m_record.title + QLatin1Char('\n') + m_record.content);

    // The lambdas read m_record at the click, so after setRecordInfo they send the new record.
    connect(m_selectButton, &QPushButton::clicked, this, [this] { emit sig_commandSelectCommand(m_record); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { emit sig_commandModify(m_record); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { emit sig_commandDelete(m_record.id); });
}

void AdbListItemWidget::setRecordInfo(const AdbRecordInfo &record)
{
    m_record = record;
    setToolTip(m_record.title + QLatin1Char('\n') + m_record.content);
    // The texts are painted, not held in labels, so new ones show only after a repaint.
    update();
}

AdbRecordInfo AdbListItemWidget::recordInfo() const
{
    return m_record;
}

QPushButton *AdbListItemWidget::selectButton() const
{
    return m_selectButton;
}

QPushButton *AdbListItemWidget::editButton() const
{
    return m_editButton;
}

QPushButton *AdbListItemWidget::deleteButton() const
{
    return m_deleteButton;
}

void AdbListItemWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const int h = height();
    auto centredY = [h](QWidget *w) { return (h - w->height()) / 2; };
    m_dragMark->move(scaledPixels(12), centredY(m_dragMark));
    // Right to left, as each button is placed from its neighbour's new x. With unscaled sizes and
    // a width of 500, delete lands at 474 and edit at 452.
    m_deleteButton->move(width() - scaledPixels(14) - m_deleteButton->width(), centredY(m_deleteButton));
    m_editButton->move(m_deleteButton->x() - scaledPixels(10) - m_editButton->width(), centredY(m_editButton));
    // Fits the width to the button's text; it must come before the move, which subtracts that
    // width.
    m_selectButton->adjustSize();
    m_selectButton->move(m_editButton->x() - scaledPixels(10) - m_selectButton->width(), centredY(m_selectButton));
}

void AdbListItemWidget::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.save();
    const QFontMetrics metrics = painter.fontMetrics();
    const int titleX = scaledPixels(40);
    painter.setPen(QColor(17, 17, 17));
    painter.drawText(QRect(titleX, 0, scaledPixels(106), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_record.title, Qt::ElideRight, scaledPixels(106)));
    const int contentX = scaledPixels(158);
    // In a narrow row the select button may start left of contentX; the clamp then gives 0 instead
    // of a negative width.
    const int contentWidth = qMax(0, m_selectButton->x() - contentX);
    painter.setPen(QColor(102, 102, 102));
    painter.drawText(QRect(contentX, 0, contentWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_record.content, Qt::ElideRight, contentWidth));
    painter.restore();
}
