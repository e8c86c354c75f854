/*
 * Shows how an exchange went as a short summary that unfolds into a table with a row per code. The
 * constructor builds the widgets, fills the table while it is hidden, and unfolds it if a row
 * reported a failure. Each outcome label is registered with its full outcome, and the event filter
 * uses that to shorten the text again when the label's size or font changes. Folding switches the
 * dialog between two fixed sizes, the larger one computed from the row heights.
 */
#include "redeem/RedeemResultDialog.h"

#include "config/DevodGlobals.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "redeem/RedeemCodeLists.h"
#include "redeem/RedeemRequests.h"
#include "util/DisplayScale.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Sizes before scaling; each is multiplied by the display scale where it is used.
constexpr int kResultWidth = 520;
constexpr int kResultHeight = 190;
constexpr int kResultRowHeight = 36;
// The width a failed code's reason is measured at for its row's height.
constexpr int kOutcomeWidth = 164;
} // namespace

RedeemResultDialog::RedeemResultDialog(const QMap<QString, QString> &codePhones, const QList<QStringList> &results,
                                       QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
    , m_codePhones(codePhones)
    , m_results(results)
{
    // The lists are read below with at(), which needs the index to exist, so a short answer is
    // filled up with empty lists before anything uses it.
    while (m_results.size() < RedeemRequests::ResultListCount)
        m_results.append(QStringList());
    // No title bar, but the window list and the window manager name it.
    setWindowTitle(tr("Title_RedeemResult"));
    m_titleWidget->hide();
    // With the title bar hidden, the body has to serve as the handle for moving the dialog.
    setEnableDragBody(true);
    setFixedSize(scaledPixels(kResultWidth) + 2 * m_margin, scaledPixels(kResultHeight));

    // This button belongs to no layout; resizeEvent places it.
    m_closeButton = new QPushButton(m_contentWidget);
    m_closeButton->setObjectName(QStringLiteral("payment_button_close"));
    m_closeButton->setFixedSize(qRound(31 * gScale), qRound(31 * gScale));
    auto *logo = new QLabel(m_contentWidget);
    logo->setObjectName(QStringLiteral("redeem_result_logo"));
    logo->setFixedHeight(scaledPixels(56));
    logo->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(QIcon(adjusteResourcePath(QStringLiteral(":/redeem.png"))).pixmap(scaledPixels(56)));
    // "Redeemed" only when every code was used.
    m_heading = new QLabel(RedeemCodeLists::exchangeHeading(m_results), m_contentWidget);
    m_heading->setObjectName(QStringLiteral("redeem_result_finishlabel"));
    auto *before = new RodeLabel(m_contentWidget);
    before->setText(tr("Lb_RedeemResult1"));
    before->setObjectName(QStringLiteral("redeem_result_description"));
    auto *count = new RodeLabel(m_contentWidget);
    count->setText(QString::number(m_results.at(RedeemRequests::Success).size()));
    count->setObjectName(QStringLiteral("redeem_result_successnum"));
    auto *after = new RodeLabel(m_contentWidget);
    after->setText(tr("Lb_RedeemResult2"));
    after->setObjectName(QStringLiteral("redeem_result_description"));
    m_expandButton = new QPushButton(m_contentWidget);
    m_expandButton->setObjectName(QStringLiteral("redeem_result_expand"));
    m_expandButton->setFixedSize(scaledPixels(16), scaledPixels(16));
    m_expandButton->setProperty("expand", false);
    for (QWidget *widget : {static_cast<QWidget *>(before), static_cast<QWidget *>(count),
                            static_cast<QWidget *>(after), static_cast<QWidget *>(m_expandButton)})
        widget->setCursor(Qt::PointingHandCursor);

    m_table = new QTableWidget(m_contentWidget);
    m_table->setObjectName(QStringLiteral("redeem_result_table"));
    m_table->setColumnCount(2);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, scaledPixels(260));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->hide();

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignCenter);
    row->addWidget(before);
    row->addWidget(count);
    row->addWidget(after);
    row->addSpacing(scaledPixels(4));
    row->addWidget(m_expandButton);

    auto *layout = new QVBoxLayout(m_contentWidget);
    const int margin = scaledPixels(32);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacing(scaledPixels(6));
    layout->addWidget(m_heading, 0, Qt::AlignHCenter);
    layout->addSpacing(scaledPixels(12));
    layout->addLayout(row);
    // The stretch takes up spare height, so the summary stays at the top and the table at the
    // bottom.
    layout->addStretch(1);
    layout->addWidget(m_table);

    // The three labels act like the arrow button, so a click on any part of the summary line
    // toggles the table.
    for (RodeLabel *label : {before, count, after})
        connect(label, &RodeLabel::sigClick, this, &RedeemResultDialog::onbtnClickExpand);
    connect(m_expandButton, &QPushButton::clicked, this, &RedeemResultDialog::onbtnClickExpand);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Must run before the test of m_failed, which addRow sets, and before unfolding, which
    // measures the rows.
    fillTable();
    // A code that failed says why at once, where the user looks.
    if (m_failed)
        onbtnClickExpand();
}

int RedeemResultDialog::tableDesignHeight(int codeCount)
{
    // Three codes give 36 * 3 + 2 = 110 and six give 218, while seven would give 254 and are held
    // at 234, where the table starts to scroll.
    const int height = kResultRowHeight * codeCount + 2;
    // Six rows fit without scrolling.
    return height > 233 ? 234 : height;
}

void RedeemResultDialog::addRow(const QString &code, const RedeemCodeLists::ExchangeOutcome &outcome, bool disabled)
{
    const QString name = disabled ? QStringLiteral("redeem_result_table_item_disable")
                                  : QStringLiteral("redeem_result_table_item_normal");
    // The row count before the insertion is the index of the new last row.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setRowHeight(row, scaledPixels(kResultRowHeight));
    // Codes and phone names are shown as they came.
    auto *codeLabel = new QLabel;
    codeLabel->setTextFormat(Qt::PlainText);
    codeLabel->setText(code);
    codeLabel->setObjectName(name);
    auto *outcomeLabel = new QLabel;
    outcomeLabel->setTextFormat(Qt::PlainText);
    outcomeLabel->setObjectName(name);
    outcomeLabel->setText(outcome.text());
    // The tooltip keeps the whole text even when the label itself is shortened.
    outcomeLabel->setToolTip(outcome.text());
    // The table takes ownership of both labels, which is why they are created without a parent.
    m_table->setCellWidget(row, 0, codeLabel);
    m_table->setCellWidget(row, 1, outcomeLabel);
    // The phone is shortened to the cell's room whenever that is known anew.
    m_outcomes.insert(outcomeLabel, outcome);
    outcomeLabel->installEventFilter(this);
    if (outcome.failed) {
        // Why a code failed reads whole: the row grows for it.
        m_failed = true;
        outcomeLabel->setWordWrap(true);
        // Applies the style's font before measuring; otherwise the height could be computed for a
        // different font. Word wrap has to be on already, as a label without it has no height for
        // a width.
        outcomeLabel->ensurePolished();
        // The hidden table has no final column width yet, so a fixed width stands in. At scale 1,
        // text 40 high needs 48 and grows the row from 36, while text 20 high needs 28 and leaves
        // it alone.
        const int needed = outcomeLabel->heightForWidth(scaledPixels(kOutcomeWidth)) + scaledPixels(8);
        if (needed > m_table->rowHeight(row))
            m_table->setRowHeight(row, needed);
    }
}

bool RedeemResultDialog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::FontChange || type == QEvent::StyleChange) {
        const auto outcome = m_outcomes.constFind(watched);
        // Only outcome labels are keys of this map, so a match makes the cast to QLabel valid.
        if (outcome != m_outcomes.constEnd()) {
            auto *label = static_cast<QLabel *>(watched);
            // The contents rectangle leaves out the frame but not the label's margin, which is
            // taken off on both sides.
            const int room = label->contentsRect().width() - 2 * label->margin();
            // Shortening starts from the stored outcome, not from the label's current text, so a
            // label that gets wider regains what was cut.
            label->setText(RedeemCodeLists::shownOutcome(*outcome, label->fontMetrics(), room));
        }
    }
    return RodeBaseDialog::eventFilter(watched, event);
}

void RedeemResultDialog::fillTable()
{
    m_table->clearContents();
    m_table->setRowCount(0);
    const PhoneManager *model = PhoneManager::getInstance();
    // Follows the enum order, so the codes that were used come first.
    for (int list = RedeemRequests::Success; list < RedeemRequests::ResultListCount; ++list) {
        const auto kind = RedeemRequests::ResultList(list);
        for (const QString &code : m_results.at(list)) {
            const ItemInfo *phone = model->findItem(m_codePhones.value(code));
            // Only codes already activated or invalid get the disabled look; those out of stock or
            // failed keep the normal one.
            addRow(code, RedeemCodeLists::exchangeOutcome(kind, phone),
                   kind == RedeemRequests::Activated || kind == RedeemRequests::Invalid);
        }
    }
}

void RedeemResultDialog::onbtnClickExpand()
{
    // The fixed size is set anew on every toggle, because the user cannot resize the dialog.
    const int width = scaledPixels(kResultWidth) + 2 * m_margin;
    if (m_expanded) {
        setFixedSize(width, scaledPixels(kResultHeight));
        m_table->setFixedHeight(0);
        m_table->hide();
    } else {
        // Counts over all five lists, which equals the number of table rows.
        int codes = 0;
        for (const QStringList &list : qAsConst(m_results))
            codes += list.size();
        // Rows grown for a reason take their room, up to the table's most.
        int grown = 0;
        for (int row = 0; row < m_table->rowCount(); ++row)
            grown += m_table->rowHeight(row) - scaledPixels(kResultRowHeight);
        // The count of 1000 serves only to reach the height limit. At scale 1, two codes with one
        // row grown by 24 give 74 + 24 = 98, and the dialog becomes 190 + 98 = 288 high.
        const int tableHeight =
            qMin(int(tableDesignHeight(codes) * gScale) + grown, int(tableDesignHeight(1000) * gScale));
        m_table->setFixedHeight(tableHeight);
        setFixedSize(width, int(kResultHeight * gScale + tableHeight));
        m_table->show();
    }
    m_expanded = !m_expanded;
    m_expandButton->setProperty("expand", m_expanded);
    // A style sheet does not react by itself to a changed dynamic property; removing and
    // reapplying the style makes it read the new value.
    m_expandButton->style()->unpolish(m_expandButton);
    m_expandButton->style()->polish(m_expandButton);
}

void RedeemResultDialog::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    // Keeps the button in the top right corner: content 520 wide and a button 31 wide put it at x
    // 489. Raising it keeps sibling widgets from covering it.
    m_closeButton->move(m_contentWidget->width() - m_closeButton->width(), 0);
    m_closeButton->raise();
}
