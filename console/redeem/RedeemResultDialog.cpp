#include "redeem/RedeemResultDialog.h"

#include "config/DevodGlobals.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "redeem/RedeemRequests.h"
#include "util/DisplayScale.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kResultWidth = 520;
constexpr int kResultHeight = 190;
constexpr int kResultRowHeight = 36;
} // namespace

RedeemResultDialog::RedeemResultDialog(const QMap<QString, QString> &codePhones, const QList<QStringList> &results,
                                       QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
    , m_codePhones(codePhones)
    , m_results(results)
{
    while (m_results.size() < RedeemRequests::ResultListCount)
        m_results.append(QStringList());
    // No title bar, but the window list and the window manager name it.
    setWindowTitle(tr("Title_RedeemResult"));
    m_titleWidget->hide();
    setEnableDragBody(true);
    setFixedSize(scaledPixels(kResultWidth) + 2 * m_margin, scaledPixels(kResultHeight));

    m_closeButton = new QPushButton(m_contentWidget);
    m_closeButton->setObjectName(QStringLiteral("payment_button_close"));
    m_closeButton->setFixedSize(qRound(31 * gScale), qRound(31 * gScale));
    auto *logo = new QLabel(m_contentWidget);
    logo->setObjectName(QStringLiteral("redeem_result_logo"));
    logo->setFixedHeight(scaledPixels(56));
    logo->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(QIcon(adjusteResourcePath(QStringLiteral(":/redeem.png"))).pixmap(scaledPixels(56)));
    auto *finished = new QLabel(tr("Lb_RedeemFinished"), m_contentWidget);
    finished->setObjectName(QStringLiteral("redeem_result_finishlabel"));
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
    layout->addWidget(finished, 0, Qt::AlignHCenter);
    layout->addSpacing(scaledPixels(12));
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addWidget(m_table);

    for (RodeLabel *label : {before, count, after})
        connect(label, &RodeLabel::sigClick, this, &RedeemResultDialog::onbtnClickExpand);
    connect(m_expandButton, &QPushButton::clicked, this, &RedeemResultDialog::onbtnClickExpand);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    fillTable();
}

int RedeemResultDialog::tableDesignHeight(int codeCount)
{
    const int height = kResultRowHeight * codeCount + 2;
    // Six rows fit without scrolling.
    return height > 233 ? 234 : height;
}

void RedeemResultDialog::addRow(const QString &code, const QString &outcome, bool disabled)
{
    const QString name = disabled ? QStringLiteral("redeem_result_table_item_disable")
                                  : QStringLiteral("redeem_result_table_item_normal");
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setRowHeight(row, scaledPixels(kResultRowHeight));
    auto *codeLabel = new QLabel(code);
    codeLabel->setObjectName(name);
    auto *outcomeLabel = new QLabel;
    outcomeLabel->setObjectName(name);
    outcomeLabel->setText(outcomeLabel->fontMetrics().elidedText(outcome, Qt::ElideRight, scaledPixels(164)));
    outcomeLabel->setToolTip(outcome);
    m_table->setCellWidget(row, 0, codeLabel);
    m_table->setCellWidget(row, 1, outcomeLabel);
}

void RedeemResultDialog::fillTable()
{
    m_table->clearContents();
    m_table->setRowCount(0);
    for (const QString &code : m_results.at(RedeemRequests::Success)) {
        const ItemInfo *phone = PhoneManager::getInstance()->findItem(m_codePhones.value(code));
        addRow(code,
               phone ? QStringLiteral("%1(%2)").arg(phone->nametag, phone->guestuuid) : tr("Lb_ActivateSuccess"),
               false);
    }
    for (const QString &code : m_results.at(RedeemRequests::NoStock))
        addRow(code, tr("Lb_NoStockFailed"), false);
    for (const QString &code : m_results.at(RedeemRequests::Fail))
        addRow(code, tr("Lb_ActivateFailed"), false);
    for (const QString &code : m_results.at(RedeemRequests::Activated) + m_results.at(RedeemRequests::Invalid))
        addRow(code, tr("Lb_InvalidFailed"), true);
}

void RedeemResultDialog::onbtnClickExpand()
{
    const int width = scaledPixels(kResultWidth) + 2 * m_margin;
    if (m_expanded) {
        setFixedSize(width, scaledPixels(kResultHeight));
        m_table->setFixedHeight(0);
        m_table->hide();
    } else {
        int codes = 0;
        for (const QStringList &list : qAsConst(m_results))
            codes += list.size();
        const int tableHeight = int(tableDesignHeight(codes) * gScale);
        m_table->setFixedHeight(tableHeight);
        setFixedSize(width, int(kResultHeight * gScale + tableHeight));
        m_table->show();
    }
    m_expanded = !m_expanded;
    m_expandButton->setProperty("expand", m_expanded);
    m_expandButton->style()->unpolish(m_expandButton);
    m_expandButton->style()->polish(m_expandButton);
}

void RedeemResultDialog::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    m_closeButton->move(m_contentWidget->width() - m_closeButton->width(), 0);
    m_closeButton->raise();
}
