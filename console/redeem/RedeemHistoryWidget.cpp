/*
 * Shows the used codes as a paged table. Showing the widget, the refresh button and the page
 * navigator all lead to queryHistory, which empties the table, covers it with the busy overlay and
 * posts a request for m_page. The finished signal of m_manager brings the reply to
 * onQueryHistoryNetworkReply, which stores the records, sets the page count, chooses between the
 * table and the empty page and has fillHistoryTable build the rows and lift the overlay. An event
 * filter on the table moves the copy button to the row under the mouse.
 */
#include "redeem/RedeemHistoryWidget.h"

#include "preview/PageNavigator.h"
#include "redeem/RedeemHistoryCodeItem.h"
#include "redeem/RedeemReply.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/RotateAnimLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHoverEvent>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

RedeemHistoryWidget::RedeemHistoryWidget(QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedWidget(this);
    m_emptyPage = new QWidget(m_stack);
    m_table = new QTableWidget(m_stack);
    m_table->setObjectName(QStringLiteral("redeem_result_table"));
    m_stack->addWidget(m_emptyPage);
    m_stack->addWidget(m_table);
    m_stack->setCurrentWidget(m_table);
    // A child of the stack but not one of its pages, so it can cover whichever page is current. No
    // layout manages it; eventFilter gives it its size.
    m_busyOverlay = new QWidget(m_stack);
    m_stack->installEventFilter(this);
    m_table->installEventFilter(this);
    // Makes Qt send the table the hover events that eventFilter turns into a row, with no mouse
    // button held down.
    m_table->setAttribute(Qt::WA_Hover);

    auto *emptyImage = new QLabel(m_emptyPage);
    emptyImage->setObjectName(QStringLiteral("redeemhistory_noredeem_image"));
    emptyImage->setFixedSize(scaledPixels(320), scaledPixels(271));
    auto *emptyText = new QLabel(tr("Lb_NoRedeemRecord"), emptyImage);
    emptyText->setObjectName(QStringLiteral("redeemhistory_noredeem_text"));
    m_header = new QHeaderView(Qt::Horizontal, m_table);
    m_header->setObjectName(QStringLiteral("redeemhistory_head"));
    m_navigator = new PageNavigator(this);
    m_refreshButton = new QPushButton(tr("Btn_RefreshPurchaseList"), this);
    m_refreshButton->setObjectName(QStringLiteral("purchasehistory_refresh"));
    m_refreshButton->setCursor(Qt::PointingHandCursor);
    // Set before selectPage is connected below, so this call cannot start a request.
    m_navigator->setCurrentPage(0);

    auto *grid = new QGridLayout(m_busyOverlay);
    auto *spinner = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), m_busyOverlay);
    grid->addWidget(spinner, 0, 0, Qt::AlignCenter);
    spinner->startAnimation(50);

    auto *emptyLayout = new QHBoxLayout(m_emptyPage);
    emptyLayout->addWidget(emptyImage, 0, Qt::AlignCenter);
    auto *imageLayout = new QHBoxLayout(emptyImage);
    imageLayout->setContentsMargins(0, 0, 0, scaledPixels(66));
    imageLayout->addWidget(emptyText, 0, Qt::AlignHCenter | Qt::AlignBottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaledPixels(24), scaledPixels(16), scaledPixels(24), scaledPixels(16));
    layout->setSpacing(scaledPixels(40));
    layout->addWidget(m_stack);
    layout->addWidget(m_navigator, 0, Qt::AlignHCenter);

    auto *titles = new QStandardItemModel(this);
    titles->setHorizontalHeaderLabels({QString(), tr("Lb_Redeem_Code"), tr("Lb_Redeem_Device"), tr("Lb_Redeem_Sub"),
                                       tr("Lb_Redeem__Duration"), tr("Lb_Redeem_Time")});
    m_header->setModel(titles);
    m_header->setSortIndicatorShown(false);
    m_header->setFixedHeight(scaledPixels(40));
    setUpRecordTable(m_table, m_header, 6);
    // Widths of columns 0 to 4 before scaling. Column 0 has an empty title and gets no cell, so it
    // acts as a left margin for the row.
    const int widths[] = {16, 258, 84, 80, 64};
    for (int column = 0; column < 5; ++column)
        m_table->setColumnWidth(column, scaledPixels(widths[column]));

    connect(m_refreshButton, &QPushButton::clicked, this, &RedeemHistoryWidget::onbtnClickRefreshList);
    connect(&m_manager, &QNetworkAccessManager::finished, this, &RedeemHistoryWidget::onQueryHistoryNetworkReply);
    connect(m_navigator, &PageNavigator::selectPage, this, [this](int page) {
        m_page = page;
        queryHistory();
    });
}

void RedeemHistoryWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_table->clearContents();
    // Reset before queryHistory, which builds its request from m_page.
    m_page = 0;
    queryHistory();
}

// The refresh button is in no layout, so it is placed by hand at the bottom left. Its size is
// settled first because the position depends on it: in a widget 600 high, a button 30 high with a
// margin of 20 gets y = 600 - 20 - 30 = 550.
void RedeemHistoryWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_refreshButton->adjustSize();
    m_refreshButton->move(scaledPixels(24), height() - scaledPixels(20) - m_refreshButton->height());
}

void RedeemHistoryWidget::onbtnClickRefreshList()
{
    queryHistory();
}

// The old rows and records go before the request is sent, so the previous page is not taken for
// the one being loaded. The overlay raised here is hidden again by fillHistoryTable.
void RedeemHistoryWidget::queryHistory()
{
    m_table->clearContents();
    m_table->setRowCount(0);
    m_records.clear();
    m_busyOverlay->show();
    m_busyOverlay->raise();
    RedeemRequests::post(&m_manager, RedeemRequests::historyParams(m_page));
}

void RedeemHistoryWidget::onQueryHistoryNetworkReply(QNetworkReply *reply)
{
    QJsonObject object;
    // The callback repeats the query for the page m_page names at that moment. m_lost is a member
    // so that its value lasts from one reply to the next.
    if (!readServiceReply(reply, m_lost, [this] { queryHistory(); }, nullptr, &object))
        return;
    const RedeemHistoryPage page = RedeemRequests::readHistory(object);
    m_records = page.records;
    m_navigator->setPageCount(RedeemRequests::pageCount(page.total));
    // The total over all pages decides, not this page's records: a page without records still
    // shows the table while the total is above 0.
    m_stack->setCurrentWidget(page.total <= 0 ? m_emptyPage : static_cast<QWidget *>(m_table));
    fillHistoryTable();
}

// Rebuilds the rows from m_records alone. Emptying the table first means a second call does not
// double them. The cell widgets are made without a parent because setCellWidget hands them to the
// table, which deletes them with their rows.
void RedeemHistoryWidget::fillHistoryTable()
{
    m_table->clearContents();
    m_table->setRowCount(0);
    m_busyOverlay->hide();
    for (const RedeemHistoryRecord &record : qAsConst(m_records)) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto *code = new RedeemHistoryCodeItem(record.lisence, nullptr);
        // Captured by value below: record refers to an element of m_records, which the next query
        // clears.
        const QString text = record.lisence;
        connect(code, &RedeemHistoryCodeItem::sig_copyCode, this,
                [text] { QApplication::clipboard()->setText(text, QClipboard::Clipboard); });
        m_table->setCellWidget(row, 1, code);
        // In the order of columns 2 to 5, hence the offset of 2: column 4 takes values[2], the
        // duration.
        const QString values[] = {record.guestuuid, subjectText(record.subject), record.duration, record.paid_time};
        for (int column = 2; column <= 5; ++column)
            setCellText(row, column, values[column - 2]);
    }
}

QString RedeemHistoryWidget::subjectText(const QString &subject)
{
    if (subject == QLatin1String("buynew"))
        return tr("Lb_RedeemSubjectBuyNew");
    if (subject == QLatin1String("renew"))
        return tr("Lb_RedeemSubjectRenew");
    return subject;
}

void RedeemHistoryWidget::setCellText(int row, int column, const QString &text)
{
    auto *label = new QLabel;
    // Never wider than the cell, whatever the text asks for.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Put into the table before it is measured, so that style rules reaching it through its
    // parents apply. ensurePolished then settles the font that fontMetrics reads below.
    m_table->setCellWidget(row, column, label);
    label->ensurePolished();
    // The value begins where its column's title does.
    label->setIndent(headerTitleInset(m_header, column));
    // The last column stretches; the others keep a gap to the next one.
    const int room = m_table->columnWidth(column) - label->indent() - (column < 5 ? scaledPixels(8) : 0);
    // In a column 84 wide, an indent of 10 and a gap of 8 leave 66 for the text. A column narrower
    // than its indent and gap would make room negative, so it is raised to 0.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, room));
    label->setText(shown);
    if (shown != text)
        label->setToolTip(text);
}

// Goes through all rows, so the row the mouse has left loses its button. A row of -1 matches none
// and hides every button; that is also what indexAt leads to for a point below the last row.
void RedeemHistoryWidget::showCopyButtonOnRow(int row)
{
    for (int i = 0; i < m_table->rowCount(); ++i) {
        if (auto *code = qobject_cast<RedeemHistoryCodeItem *>(m_table->cellWidget(i, 1)))
            code->setCopyButtonVisible(i == row);
    }
}

bool RedeemHistoryWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::HoverMove) {
        QPoint at = static_cast<QHoverEvent *>(event)->posF().toPoint();
        // The hover position counts from the table's top, while indexAt expects viewport
        // coordinates, which begin below the header. With a header 40 high, y = 100 becomes 60.
        at.ry() -= m_header->height();
        showCopyButtonOnRow(m_table->indexAt(at).row());
    } else if (watched == m_table && event->type() == QEvent::HoverLeave) {
        showCopyButtonOnRow(-1);
    } else if (watched == m_stack) {
        // Done on whatever event the stack receives, its resizes among them, so the overlay keeps
        // covering the whole stack.
        m_busyOverlay->setGeometry(0, 0, m_stack->width(), m_stack->height());
        m_busyOverlay->raise();
    }
    return QWidget::eventFilter(watched, event);
}
