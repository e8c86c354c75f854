/*
 * Shows an account's orders in a table, one page at a time. Opening, refreshing and choosing a
 * page all lead to requestList, which empties the table, raises the busy overlay and posts a
 * signed query for m_currentPage. The reply handler accepts only the reply held in m_listReply,
 * turns its list into m_records and calls fillTable, which lowers the overlay and builds the rows.
 */
#include "extras/PurchaseHistoryDialog.h"

#include "config/DevodGlobals.h"
#include "extras/ReplyRetry.h"
#include "phone_model/UserManager.h"
#include "preview/PageNavigator.h"
#include "shell/ServiceResultCodes.h"
#include "shop/PayTypeNames.h"
#include "util/DisplayScale.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiRequest.h"
#include "widgets/RotateAnimLabel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Counted from 0 with the untitled first column included, so it must move along with the titles
// set in the constructor.
constexpr int kHistoryPayTypeColumn = 7;
} // namespace

PurchaseHistoryDialog::PurchaseHistoryDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_PurchaseHistory"), 1)
{
    resize(scaledPixels(750), scaledPixels(510));

    m_header = new QHeaderView(Qt::Horizontal, m_contentWidget);
    m_table = new QTableWidget(m_contentWidget);
    m_table->setObjectName(QStringLiteral("purchasehistory_table"));
    // A child of the table and stretched over it by a layout without margins, so it covers the
    // rows at any size.
    m_busyOverlay = new QWidget(m_table);
    m_navigator = new PageNavigator(m_contentWidget);
    m_navigator->setCurrentPage(0);
    m_refreshButton = new QPushButton(tr("Btn_RefreshPurchaseList"), m_contentWidget);
    m_refreshButton->setObjectName(QStringLiteral("purchasehistory_refresh"));
    m_refreshButton->setCursor(Qt::PointingHandCursor);

    auto *grid = new QGridLayout(m_busyOverlay);
    auto *spinner = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), m_busyOverlay);
    grid->addWidget(spinner, 0, 0, Qt::AlignCenter);
    spinner->startAnimation(50);
    auto *over = new QVBoxLayout(m_table);
    over->setContentsMargins(0, 0, 0, 0);
    over->setSpacing(0);
    over->addWidget(m_busyOverlay);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(40), scaledPixels(28), scaledPixels(40), scaledPixels(20));
    layout->setSpacing(scaledPixels(25));
    layout->addWidget(m_table);
    layout->addWidget(m_navigator, 0, Qt::AlignHCenter);

    // A QHeaderView takes its titles from a model; this one holds nothing but the nine titles.
    auto *titles = new QStandardItemModel(this);
    titles->setHorizontalHeaderLabels({QString(), tr("Lb_Purchase_OrderNum"), tr("Lb_Purchase_Type"),
                                       tr("Lb_Purchase_Num"), tr("Lb_Purchase_Duration"), tr("Lb_Purchase_Total"),
                                       tr("Lb_Purchase_Status"), tr("Lb_Purchase_PayType"), tr("Lb_Purchase_Time")});
    m_header->setModel(titles);
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(1, Qt::AscendingOrder);
    m_header->setFixedHeight(scaledPixels(19));
    setUpRecordTable(m_table, m_header, 9);
    // Unscaled widths of columns 0 to 7, 520 in sum. Column 8, the time, is left out because its
    // need is measured from the font below.
    const int widths[] = {20, 120, 110, 40, 50, 60, 60, 60};
    // A column is at least as wide as its title, and the last one holds a
    // date with its time: the dialog grows for what its width cannot hold.
    int used = 0;
    for (int column = 0; column < 8; ++column) {
        m_table->setColumnWidth(column, qMax(scaledPixels(widths[column]), headerTitleWidth(m_header, column)));
        used += m_table->columnWidth(column);
    }
    // Applies the style now, so that the font measured below is the one the table will be drawn
    // with.
    m_table->ensurePolished();
    // The pay column holds the name of every pay type whole.
    int payNameWidth = 0;
    for (const QString &name : PayTypeNames::knownNames())
        payNameWidth = qMax(payNameWidth, m_table->fontMetrics().horizontalAdvance(name));
    // The title's inset is added because fillTable indents each value by the same amount.
    payNameWidth += headerTitleInset(m_header, kHistoryPayTypeColumn) + scaledPixels(8);
    if (payNameWidth > m_table->columnWidth(kHistoryPayTypeColumn)) {
        // The column's old width is already in the sum, so only the difference is added: growing
        // from 60 to 85 adds 25.
        used += payNameWidth - m_table->columnWidth(kHistoryPayTypeColumn);
        m_table->setColumnWidth(kHistoryPayTypeColumn, payNameWidth);
    }
    const int timeWidth = qMax(headerTitleWidth(m_header, 8),
                               m_table->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00"))
                                   + scaledPixels(24));
    // The side margins and the room of the table's frame and scroll bar.
    const int room = width() - scaledPixels(80) - scaledPixels(20);
    // With a scale of 1 and no wide titles, 520 is used and the room is 750 - 80 - 20 = 650. A
    // time column of 150 needs 670, so the dialog grows by 20 to 770.
    if (used + timeWidth > room)
        resize(width() + used + timeWidth - room, height());

    connect(m_refreshButton, &QPushButton::clicked, this, &PurchaseHistoryDialog::onbtnClickRefreshList);
    // The manager's signal covers all its requests, so replies to superseded ones arrive here too
    // and the handler has to sort them out.
    connect(&m_network, &QNetworkAccessManager::finished, this, &PurchaseHistoryDialog::onQueryHistoryNetworkReply);
    connect(m_navigator, &PageNavigator::selectPage, this, [this](int page) {
        m_currentPage = page;
        requestList();
    });
}

void PurchaseHistoryDialog::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    m_refreshButton->resize(m_refreshButton->sizeHint());
    // The button is in no layout and is placed by hand to match the content margins, on the line
    // of the navigator. With a scale of 1, a content height of 400 and a button height of 30, its
    // top is at 400 - 20 - 30 = 350.
    m_refreshButton->move(scaledPixels(40), m_contentWidget->height() - scaledPixels(20) - m_refreshButton->height());
}

// The request goes out before the dialog is shown, so it opens with the overlay up and no rows of
// an earlier visit.
void PurchaseHistoryDialog::showFirstPage()
{
    m_table->clearContents();
    m_currentPage = 0;
    requestList();
    show();
}

void PurchaseHistoryDialog::onbtnClickRefreshList()
{
    requestList();
}

// Sends the query for m_currentPage and leaves m_retries alone, because the retry path comes
// through here as well and must keep its count.
void PurchaseHistoryDialog::requestList()
{
    m_table->clearContents();
    m_table->setRowCount(0);
    m_records.clear();
    m_busyOverlay->show();

    const UserManager *user = UserManager::getInstance();
    const QStringList params = {
        QStringLiteral("action=paymentlist"),
        QStringLiteral("position=%1").arg(m_currentPage),
        QStringLiteral("channel=%1").arg(getChannel()),
        QStringLiteral("username=%1").arg(user->username),
        QStringLiteral("accesstoken=%1").arg(user->usertoken),
        QStringLiteral("system=%1").arg(QStringLiteral("windows")),
    };
    QNetworkRequest request = webApiRequest(QStringLiteral("/getpayment.php"));
    // A stalled transfer ends with an error after 30 seconds and so still reaches the reply
    // handler.
    request.setTransferTimeout(30000);
    // Storing the new reply is what retires the one before it; that request is not aborted, its
    // reply is dropped on arrival.
    m_listReply = m_network.post(request, signRequestParams(params));
}

void PurchaseHistoryDialog::onQueryHistoryNetworkReply(QNetworkReply *reply)
{
    if (reply != m_listReply) {
        reply->deleteLater();
        return;
    }
    m_listReply = nullptr;
    // The retry calls requestList again, which puts a new reply in m_listReply; that is why the
    // pointer is cleared before this call and not after it.
    const QByteArray body = replyBodyOrRetry(reply, m_retries, kMaxRetries, [this] { requestList(); });
    if (body.isEmpty())
        return;
    // A body has arrived, so the next request starts with the full number of retries.
    m_retries = 0;
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(body, &error).object();
    if (error.error != QJsonParseError::NoError)
        return;
    const int rc = object.value(QLatin1String("rc")).toInt(0);
    if (rc != 0) {
        checkSessionError(rc);
        return;
    }
    const QJsonObject data = object.value(QLatin1String("data")).toObject();
    // The page count is read as text; a JSON number here would give an empty string and thus 0
    // pages.
    const int pages = data.value(QLatin1String("totalpage")).toString().toInt();
    const QJsonArray list = data.value(QLatin1String("list")).toArray();
    m_records.clear();
    for (const QJsonValue &value : list) {
        const QJsonObject item = value.toObject();
        // A field that is missing or not a string becomes an empty text, so an incomplete order
        // still gets its row.
        auto text = [&item](const char *key) { return item.value(QLatin1String(key)).toString(); };
        // Filled by position, so the order must be that of the members in PurchaseRecord. All are
        // strings, and the compiler would not notice two that were swapped.
        m_records.append({text("orderno"), text("amount"), text("subject"), text("count"), text("duration"),
                          text("paid"), text("paidcolor"), text("paidtime"), text("paytype")});
    }
    m_navigator->setPageCount(pages);
    fillTable();
}

void PurchaseHistoryDialog::fillTable()
{
    m_busyOverlay->hide();
    m_table->clearContents();
    m_table->setRowCount(0);
    for (const PurchaseRecord &record : qAsConst(m_records)) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        // In column order, which differs from the record's: the amount, second in the record,
        // comes fifth here, under the total.
        const QString values[] = {record.orderno, record.subject, record.count,  record.duration,
                                  record.amount,  record.paid,    PayTypeNames::shownName(record.paytype),
                                  record.paidtime};
        // Column 0 stays empty, so column 1 takes values[0] and the pay type in column 7 takes
        // values[6].
        for (int column = 1; column <= 8; ++column) {
            // Service text, shown as it came.
            auto *label = new QLabel;
            label->setTextFormat(Qt::PlainText);
            label->setText(values[column - 1]);
            // The value begins where its column's title does.
            label->setIndent(headerTitleInset(m_header, column));
            // The table takes ownership of the label and deletes it when the rows are cleared.
            m_table->setCellWidget(row, column, label);
        }
    }
}
