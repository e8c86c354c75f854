/*
 * Builds a dialog that lists an order's items in a read-only table with the total below. The
 * constructor makes all of it from its own copy of the record, and nothing refreshes it later. The
 * table's fixed height is derived from the row count, so the header, row and frame settings have
 * to agree with that sum. After construction only the close button moves: it belongs to no layout
 * and is placed on each resize.
 */
#include "shop/PaymentDetailDialog.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/NoFocusFrameStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The label shows the text cut to width with its full text as tool tip.
void setElidedText(QLabel *label, const QString &text, int width)
{
    // Polishing can change the label's font, so it has to come before the text is measured and
    // cut. Otherwise the cut would fit another font than the one drawn.
    QApplication::style()->polish(label);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, width));
    label->setToolTip(text);
}
} // namespace

PaymentDetailDialog::PaymentDetailDialog(const PaymentDetailInfo &info, QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
    , m_info(info)
{
    setSheetMode();
    setFixedWidth(scaledPixels(450));

    m_closeButton = new QPushButton(m_contentWidget);
    m_closeButton->setObjectName(QStringLiteral("payment_button_close"));
    const int side = qRound(31 * gScale);
    m_closeButton->setFixedSize(side, side);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *title = new QLabel(tr("Lb_ShoppingDetails"), m_contentWidget);
    title->setObjectName(QStringLiteral("payment_detail_title"));
    title->setFixedHeight(scaledPixels(26));

    m_table = new QTableWidget(m_contentWidget);
    m_table->setObjectName(QStringLiteral("payment_detail_table"));
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels(
        {tr("Lb_ProductName"), tr("Lb_UnitPrice"), tr("Lb_Quantity"), tr("Lb_Duration"), tr("Lb_TotalPrice")});
    QHeaderView *header = m_table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(scaledPixels(45));
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The fifth column gets no width of its own below; it takes what the first four leave.
    header->setStretchLastSection(true);
    header->setSectionsClickable(false);
    m_table->verticalHeader()->hide();
    // A widget does not own its style; the table does here.
    auto *style = new NoFocusFrameStyle;
    style->setParent(m_table);
    m_table->setStyle(style);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setAutoScroll(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    // The height holds the header and the rows exactly; a frame would make it scroll.
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->setDefaultSectionSize(scaledPixels(20));
    // A larger minimum could keep the rows taller than 20 scaled pixels, and the table's fixed
    // height counts on exactly that row height.
    m_table->verticalHeader()->setMinimumSectionSize(1);
    m_table->setTextElideMode(Qt::ElideRight);
    // Unscaled these add up to 300, the width of the total's caption further down, so the total
    // stands under the fifth column.
    const int widths[] = {120, 60, 60, 60};
    for (int c = 0; c < 4; ++c)
        m_table->setColumnWidth(c, scaledPixels(widths[c]));

    // With no items the loop is skipped and the table is only as high as its header; the total
    // line is still built.
    const int rows = m_info.payment.size();
    m_table->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const PaymentDetailRow &row = m_info.payment.at(r);
        auto *name = new QLabel;
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setCellLabel(m_table, r, 0, name, row.name);
        name->setToolTip(row.name);
        const QString plain[] = {row.price, row.count, row.duration};
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(plain[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_table->setItem(r, c + 1, item);
        }
        // The amount is a label, not an item, so the style sheet can pick it by object name. Reach
        // it with cellWidget(), since item(r, 4) is null.
        auto *amount = new QLabel;
        amount->setObjectName(QStringLiteral("payment_detail_singleprice"));
        amount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setElidedText(amount, row.amount, scaledPixels(70));
        m_table->setCellWidget(r, 4, amount);
        m_table->setRowHeight(r, scaledPixels(20));
    }
    // Each part is scaled by itself, as the header and the rows were, so rounding cannot make the
    // sum differ from them. At scale 1, 3 rows give 45 + 60 = 105; 25 rows give 45 + 400 = 445 and
    // the last five are reached by scrolling.
    m_table->setFixedHeight(scaledPixels(45) + scaledPixels(20) * qMin(rows, kMaxRowsHigh));

    auto *totalLine = new QWidget(m_contentWidget);
    auto *totalCaption = new QLabel(tr("Lb_TotalPrices"), totalLine);
    totalCaption->setFixedSize(scaledPixels(300), scaledPixels(20));
    totalCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_totalPrice = new QLabel(totalLine);
    m_totalPrice->setObjectName(QStringLiteral("payment_detail_totalprice"));
    m_totalPrice->setFixedHeight(scaledPixels(20));
    m_totalPrice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setElidedText(m_totalPrice, m_info.total_amount, scaledPixels(70));
    auto *totalLayout = new QHBoxLayout(totalLine);
    totalLayout->setContentsMargins(0, 0, 0, 0);
    totalLayout->setSpacing(0);
    totalLayout->addWidget(totalCaption);
    totalLayout->addWidget(m_totalPrice);
    totalLayout->setAlignment(Qt::AlignLeft);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(40), scaledPixels(35), scaledPixels(40), scaledPixels(35));
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(m_table);
    layout->addSpacing(scaledPixels(40));
    layout->addWidget(totalLine);
}

void PaymentDetailDialog::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, as it may change the content widget, whose width is read next.
    // The button is then put in the top right corner and raised above the widgets of the layout.
    RodeBaseDialog::resizeEvent(event);
    m_closeButton->move(m_contentWidget->width() - m_closeButton->width(), 0);
    m_closeButton->raise();
}
