/*
 * Builds a checkable tile with a title row and chips on the left, a thin separator, and a price
 * column on the right. The constructor creates the labels and layouts once. After that
 * updateHeight rearranges them whenever the tile is resized or shown or its notice changes. It
 * measures the texts, asks arrange whether the price still fits beside them, then fixes the inner
 * heights and finally the tile's own height. The START_CALC_PRICE message blanks price and notice,
 * and the setters fill them again.
 */
#include "shop/UpgradeItemWidget.h"

#include "config/DevodGlobals.h"
#include "shop/PaymentItemWidget.h"
#include "util/DisplayScale.h"
#include "bus/MessageCenter.h"
#include "widgets/FlowLayout.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The price column beside the texts.
constexpr int kUpgradePriceColumnWidth = 94;

// A chip without text stays hidden but still exists, so code that walks the chips needs no null
// checks.
QLabel *chip(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("upgradeitem_contenttext"));
    label->setFixedHeight(scaledPixels(24));
    label->setVisible(!text.isEmpty());
    return label;
}

// A text wider than the room wraps; one that fits keeps its single line.
void fitUpgradeTileText(QLabel *label, int naturalWidth, int room, int lineHeight)
{
    // Equality counts as fitting: a 200 pixel text in a room of 200 stays on one line.
    const bool wrap = naturalWidth > room;
    label->setWordWrap(wrap);
    if (wrap) {
        // A wrapped label gets exactly the room as its width, so the height computed for that room
        // on the next line matches what is drawn.
        label->setFixedWidth(room);
        label->setFixedHeight(qMax(lineHeight, label->heightForWidth(room)));
    } else {
        // Releases the width an earlier, narrower pass may have fixed; without this the label
        // would stay narrow after the tile grows again.
        label->setMinimumWidth(0);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
        label->setFixedHeight(lineHeight);
    }
}

int upgradeTileNaturalWidth(QLabel *label)
{
    // Applies the style sheet's font first; measuring an unpolished label could use the wrong
    // font.
    label->ensurePolished();
    const QMargins margins = label->contentsMargins();
    // Computed from text and font, so the result is the same whether or not an earlier pass made
    // the label wrap.
    return label->fontMetrics().horizontalAdvance(label->text()) + margins.left() + margins.right()
        + 2 * label->margin();
}
} // namespace

UpgradeItemWidget::UpgradeItemWidget(const UpgradePackage &package, QWidget *parent)
    : QPushButton(parent)
    , m_package(package)
{
    setCheckable(true);
    m_leftPane = new QWidget(this);
    m_leftPane->setObjectName(QStringLiteral("paymentitem_borderwithseparate"));
    m_separator = new QLabel(this);
    m_separator->setObjectName(QStringLiteral("paymentitem_separate"));
    // One unscaled pixel; arrange and updateHeight count the same 1 when they work out the room
    // beside the price.
    m_separator->setFixedWidth(1);
    m_rightPane = new QWidget(this);
    m_rightPane->setFixedWidth(scaledPixels(kUpgradePriceColumnWidth));

    // The notice goes under the title when the tile is too narrow for both.
    m_titleRow = new QWidget(m_leftPane);
    m_titleLabel = new QLabel(tr("Lb_UpgradeTo").arg(package.packageName), m_titleRow);
    m_titleLabel->setObjectName(QStringLiteral("upgradeitem_headtext"));
    m_titleLabel->setFixedHeight(scaledPixels(24));
    m_noticeLabel = new QLabel(m_titleRow);
    m_noticeLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_noticeLabel->setFixedHeight(scaledPixels(24));

    m_chipContainer = new QWidget(m_leftPane);
    m_descriptionChip = chip(package.description, m_chipContainer);
    m_gverChip = chip(package.gver, m_chipContainer);
    m_cpuChip = chip(package.cpu, m_chipContainer);
    m_ramChip = chip(package.ram, m_chipContainer);
    m_diskChip = chip(package.disk, m_chipContainer);
    m_chipLayout = new FlowLayout(m_chipContainer, 0, scaledPixels(8), scaledPixels(8));
    // The display order differs from the creation order: the description comes last. Empty chips
    // are kept out of the flow so that they take up no spacing.
    for (QLabel *label : {m_gverChip, m_cpuChip, m_ramChip, m_diskChip, m_descriptionChip}) {
        if (!label->text().isEmpty())
            m_chipLayout->addWidget(label);
    }

    m_averagePriceLabel = new QLabel(m_rightPane);
    m_averagePriceLabel->setObjectName(QStringLiteral("upgradeitem_average_price"));
    m_averagePriceLabel->setFixedHeight(scaledPixels(24));
    m_averageDescriptionLabel = new QLabel(tr("Lb_AverageCompensation"), m_rightPane);
    m_averageDescriptionLabel->setObjectName(QStringLiteral("upgradeitem_average_description"));

    m_titleFlow = new FlowLayout(m_titleRow, 0, 0, 0);
    m_titleFlow->addWidget(m_titleLabel);
    m_titleFlow->addWidget(m_noticeLabel);
    m_leftLayout = new QVBoxLayout(m_leftPane);
    m_leftLayout->setContentsMargins(scaledPixels(24), scaledPixels(14), scaledPixels(24), scaledPixels(14));
    m_leftLayout->addWidget(m_titleRow);
    m_leftLayout->addSpacing(scaledPixels(10));
    m_leftLayout->addWidget(m_chipContainer);
    m_rightLayout = new QVBoxLayout(m_rightPane);
    m_rightLayout->setContentsMargins(0, scaledPixels(14), 0, 0);
    m_rightLayout->setSpacing(scaledPixels(12));
    m_rightLayout->addWidget(m_averagePriceLabel, 0, Qt::AlignHCenter);
    m_rightLayout->addWidget(m_averageDescriptionLabel, 0, Qt::AlignHCenter);
    m_rightLayout->addStretch();
    // updateHeight casts this widget's layout to QBoxLayout and flips its direction, so the layout
    // installed here has to be of that type.
    PaymentItemWidget::layOutCard(this, m_leftPane, m_separator, m_rightPane);

    // The slot is named by a string, so renaming onStartCalcSinglePrice needs the same change
    // here. The destructor undoes this registration, which keeps the message center from holding
    // on to a deleted tile.
    MessageCenter::defaultCenter()->registerModuleMessage("START_CALC_PRICE", "onStartCalcSinglePrice", this);
}

UpgradeItemWidget::~UpgradeItemWidget()
{
    MessageCenter::defaultCenter()->unregisterModuleMessage("START_CALC_PRICE", this);
}

QList<QLabel *> UpgradeItemWidget::chips() const
{
    return {m_gverChip, m_cpuChip, m_ramChip, m_diskChip, m_descriptionChip};
}

void UpgradeItemWidget::setAveragePrice(const QString &text)
{
    m_averagePriceLabel->setText(text);
}

void UpgradeItemWidget::setNotice(const QString &text)
{
    // An empty text drops the " - " prefix too. The height is recomputed because a longer notice
    // may move under the title and make that row taller.
    m_noticeLabel->setText(text.isEmpty() ? QString() : QStringLiteral(" - ") + text);
    updateHeight();
}

void UpgradeItemWidget::onStartCalcSinglePrice(QVariant *)
{
    m_averagePriceLabel->clear();
    m_noticeLabel->clear();
}

// With a 400 pixel tile, side margins of 48 and a price column of 94, 400 - 48 - 1 - 94 leaves 257
// beside the price. A widest text of 257 stays there; one of 258 sends the price below and gets
// 400 - 48 = 352. The room is never less than 1, even for a tile narrower than its margins.
UpgradeItemWidget::Arrangement UpgradeItemWidget::arrange(int tileWidth, int sideMargins, int priceWidth,
                                                          int widestText)
{
    Arrangement arrangement;
    const int besidePrice = tileWidth - sideMargins - 1 - priceWidth;
    arrangement.priceBelow = widestText > besidePrice;
    arrangement.textRoom = qMax(1, arrangement.priceBelow ? tileWidth - sideMargins : besidePrice);
    return arrangement;
}

void UpgradeItemWidget::updateHeight()
{
    // Fixing the height below can trigger resizeEvent, which calls this method again; the flag
    // ends that recursion at once.
    if (m_updatingHeight)
        return;
    m_updatingHeight = true;
    // Beside the device list the tile can be narrower than its texts: the
    // price goes under them, and a text wider than the whole tile wraps.
    const int lineHeight = scaledPixels(24);
    QList<QPair<QLabel *, int>> texts;
    int widest = 0;
    // The notice is left out on purpose: it does not push the price below, since the title flow
    // can move it to a second line instead.
    for (QLabel *label : {m_titleLabel, m_gverChip, m_cpuChip, m_ramChip, m_diskChip, m_descriptionChip}) {
        if (label->text().isEmpty())
            continue;
        const int natural = upgradeTileNaturalWidth(label);
        texts.append({label, natural});
        widest = qMax(widest, natural);
    }
    const QMargins leftMargins = m_leftLayout->contentsMargins();
    const int sideMargins = leftMargins.left() + leftMargins.right();
    const int priceWidth = scaledPixels(kUpgradePriceColumnWidth);
    const Arrangement arrangement = arrange(width(), sideMargins, priceWidth, widest);
    for (const auto &text : qAsConst(texts))
        fitUpgradeTileText(text.first, text.second, arrangement.textRoom, lineHeight);
    m_priceBelow = arrangement.priceBelow;
    auto *card = qobject_cast<QBoxLayout *>(layout());
    card->setDirection(m_priceBelow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // A vertical line makes no sense between stacked panes.
    m_separator->setVisible(!m_priceBelow);
    int priceHeight = 0;
    if (m_priceBelow) {
        // The gap above the price already comes from the left pane's bottom margin, so here the
        // padding goes under it. It must be set before the size hint is read, because the hint
        // includes margins.
        m_rightLayout->setContentsMargins(0, 0, 0, scaledPixels(14));
        priceHeight = m_rightLayout->sizeHint().height();
        m_rightPane->setMinimumWidth(0);
        m_rightPane->setMaximumWidth(QWIDGETSIZE_MAX);
        m_rightPane->setFixedHeight(priceHeight);
    } else {
        // Returns to the constructor's margins and column width, then lifts the fixed height that
        // a pass with the price below may have left.
        m_rightLayout->setContentsMargins(0, scaledPixels(14), 0, 0);
        m_rightPane->setFixedWidth(priceWidth);
        m_rightPane->setMinimumHeight(0);
        m_rightPane->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // Equals the text room chosen above, and is used to find how many lines the flows need.
    const int room = qMax(1, width() - sideMargins - (m_priceBelow ? 0 : 1 + priceWidth));
    // Must run after the labels were fitted, since the flows' heights depend on the label sizes
    // just fixed.
    m_titleRow->setFixedHeight(qMax(m_titleLabel->height(), m_titleFlow->heightForWidth(room)));
    m_chipContainer->setFixedHeight(qMax(lineHeight, m_chipLayout->heightForWidth(room)));
    // The 14s and the 10 repeat the left layout's vertical margins and spacing, so change them
    // together. At scale 1 with one line of title and one of chips this is 28 + 24 + 10 + 24 = 86,
    // plus the price pane's height when it sits below.
    setFixedHeight(int(2 * 14 * gScale + m_titleRow->height() + 10 * gScale + m_chipContainer->height()) + priceHeight);
    m_updatingHeight = false;
}

void UpgradeItemWidget::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    updateHeight();
}

void UpgradeItemWidget::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    updateHeight();
}
