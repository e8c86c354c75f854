/*
 * Shows a table of checkable items and runs the checked ones as a batch on a fixed set of phones.
 * A row's key sits in its first cell, and selection, batch and redraw find rows through it.
 * startBatch sends each phone the first checked key; a recorded result in resultArrived releases
 * that phone's next key, so a slow phone does not hold up the others. m_pending counts the records
 * still open, and when it reaches zero the controls are unlocked. showTally turns the records in
 * m_results into status cells, while m_running keeps the controls locked and makes closing ask
 * first.
 */
#include "batch_dialogs/BatchAppListDialog.h"

#include "batch_dialogs/BatchAppTheme.h"
#include "batch_dialogs/ProgressStatusWidget.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "phone_model/ItemInfo.h"
#include "phone_page/CustomFileListDelegate.h"
#include "phone_page/customHeaderView.h"
#include "widgets/NoFocusFrameStyle.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/headerProxy.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHoverEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

BatchAppListDialog::BatchAppListDialog(const QList<ItemInfo *> &phones, const QString &title, int cellMode,
                                       const Texts &texts, QWidget *parent)
    : RodeBaseDialog(parent, title, 1)
    , m_cellMode(cellMode)
    , m_texts(texts)
{
    // The dialog works on its own copies, so the caller's ItemInfo objects need not outlive the
    // constructor.
    m_phones = BatchAppRoad::copyPhones(phones);

    setFixedSize(scaledPixels(610), scaledPixels(500));
    m_titleLabel = BatchAppTheme::makeTitleLabel(tr("Lb_SelectPackages"), m_contentWidget);
    m_phoneCountLabel
        = new QLabel(BatchAppTheme::countText(tr("Lb_SelectPhone", nullptr, int(m_phones.size()))), m_contentWidget);
    m_header = new customHeaderView(Qt::Horizontal, m_contentWidget);
    m_itemTable = new QTableWidget(m_contentWidget);
    m_itemTable->setObjectName(QStringLiteral("batch_apptable"));
    m_rowPainter = new CustomFileListDelegate(m_itemTable);
    m_selectAllBox = new QCheckBox(tr("Lb_SelectAll"), m_contentWidget);
    m_selectAllBox->setFixedHeight(scaledPixels(28));
    m_selectionCountLabel = new QLabel(m_contentWidget);
    m_selectionCountLabel->setText(BatchAppTheme::countText(m_texts.selection(0)));
    m_closeButton = new QPushButton(tr("Btn_Close"), m_contentWidget);
    m_closeButton->setObjectName(QStringLiteral("normalButton"));
    m_closeButton->setFixedSize(scaledPixels(96), scaledPixels(30));

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(40), scaledPixels(20), scaledPixels(40), scaledPixels(20));
    layout->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(scaledPixels(10));
    titleRow->addWidget(m_titleLabel);
    titleRow->addWidget(m_phoneCountLabel);
    titleRow->addStretch();
    layout->addLayout(titleRow);
    layout->addSpacing(scaledPixels(15));
    layout->addWidget(m_itemTable);
    auto *selectRow = new QHBoxLayout;
    selectRow->setSpacing(scaledPixels(20));
    selectRow->addWidget(m_selectAllBox);
    selectRow->addWidget(m_selectionCountLabel);
    selectRow->addStretch();
    layout->addLayout(selectRow);
    layout->addStretch();
    // Left empty here: a subclass fills it through buttonRow(), and places the close button made
    // above, which has no layout yet.
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(scaledPixels(4));
    layout->addLayout(m_buttonRow);
    m_itemTable->setFixedHeight(scaledPixels(300));

    auto *titles = new QStandardItemModel(m_header);
    titles->setHorizontalHeaderLabels({ QString(), tr("Lb_Name"), tr("Lb_Status") });
    // The table keeps a model its header already has, so the titles come from this one and not
    // from the table's own items.
    m_header->setModel(titles);
    m_header->setMouseTracking(true);
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(1, Qt::AscendingOrder);
    m_header->setSectionsClickable(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setFixedHeight(scaledPixels(21));
    auto *headerStyle = new headerProxy;
    // setStyle does not take ownership, so the parent is what deletes the style along with the
    // header; the table's style below is handled alike.
    headerStyle->setParent(m_header);
    m_header->setStyle(headerStyle);

    auto *tableStyle = new NoFocusFrameStyle;
    tableStyle->setParent(m_itemTable);
    m_itemTable->setStyle(tableStyle);
    m_itemTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_itemTable->setHorizontalHeader(m_header);
    m_itemTable->setAutoScroll(false);
    m_itemTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_itemTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemTable->setShowGrid(false);
    m_itemTable->verticalHeader()->hide();
    m_itemTable->verticalHeader()->setDefaultSectionSize(scaledPixels(44));
    m_itemTable->setColumnCount(3);
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    // Column widths are stored in the header's sections, so they are set once the header is
    // installed and the columns exist.
    m_itemTable->setColumnWidth(0, scaledPixels(30));
    m_itemTable->setColumnWidth(1, scaledPixels(300));
    m_header->setStretchLastSection(true);
    m_itemTable->setItemDelegate(m_rowPainter);
    m_itemTable->setMouseTracking(true);
    m_itemTable->setAttribute(Qt::WA_Hover);
    // The filter sits on the table, not on its viewport, so the hover positions it sees include
    // the header; eventFilter corrects for that.
    m_itemTable->installEventFilter(this);

    // clicked comes only from the user. The setChecked in updateSelectionState does not emit it,
    // so unchecking one row cannot clear all the others through onchkSelectAll.
    connect(m_selectAllBox, &QCheckBox::clicked, this, &BatchAppListDialog::onchkSelectAll);
    connect(m_itemTable, &QTableWidget::itemClicked, this, &BatchAppListDialog::onItemClicked);
    // reject ends in done(), so this button gets the same question during a batch as other ways of
    // closing.
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Scrolling moves rows under a resting mouse without a hover event, so the row below the
    // cursor is looked up again.
    connect(m_itemTable->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { updateHoverRow(hoverRowAt(m_itemTable->viewport()->mapFromGlobal(QCursor::pos()))); });
}

// Defined here because the phone copies are unique_ptrs to ItemInfo, which the header only
// declares; deleting them needs the full type.
BatchAppListDialog::~BatchAppListDialog() = default;

// Takes a button that must not be null. It starts disabled, and from then on updateSelectionState
// and onchkSelectAll switch it.
void BatchAppListDialog::setActionButton(QPushButton *button)
{
    m_actionButton = button;
    m_actionButton->setObjectName(QStringLiteral("greenButton"));
    m_actionButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    m_actionButton->setEnabled(false);
}

bool BatchAppListDialog::hasItem(const QString &key) const
{
    for (int row = 0; row < m_itemTable->rowCount(); ++row) {
        const QTableWidgetItem *item = m_itemTable->item(row, 0);
        if (item && item->data(Qt::UserRole).toString() == key)
            return true;
    }
    return false;
}

bool BatchAppListDialog::appendItem(const QString &key, const QString &shownName)
{
    if (hasItem(key))
        return false;
    const int row = m_itemTable->rowCount();
    m_itemTable->setRowCount(row + 1);
    auto *check = new QTableWidgetItem;
    check->setData(Qt::UserRole, key);
    // Without this the view would toggle a clicked box itself and onItemClicked would toggle it
    // straight back.
    check->setFlags(check->flags() & ~Qt::ItemIsUserCheckable);
    check->setCheckState(Qt::Unchecked);
    m_itemTable->setItem(row, 0, check);
    auto *name = new QTableWidgetItem(shownName);
    name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_itemTable->setItem(row, 1, name);
    // showTally looks for this widget in column 2 and skips a row that lacks it.
    m_itemTable->setCellWidget(row, 2, new ProgressStatusWidget(m_cellMode));
    return true;
}

void BatchAppListDialog::clearItems()
{
    m_itemTable->clearContents();
    m_itemTable->setRowCount(0);
}

// The result points into the dialog's own copies: it stays the dialog's and is valid as long as
// the dialog is. An unknown uuid gives null.
const ItemInfo *BatchAppListDialog::findPhone(const QString &uuid) const
{
    for (const auto &phone : m_phones) {
        if (phone->guestuuid == uuid)
            return phone.get();
    }
    return nullptr;
}

QStringList BatchAppListDialog::phoneUuids() const
{
    return BatchAppRoad::uuidsOf(m_phones);
}

QList<BatchAppRoad::PhoneAddress> BatchAppListDialog::phoneAddresses() const
{
    return BatchAppRoad::addressesOf(m_phones);
}

// A click on any cell of a row toggles the box in its first column, so the name and the box act
// alike.
void BatchAppListDialog::onItemClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    QTableWidgetItem *check = m_itemTable->item(item->row(), 0);
    if (!check)
        return;
    check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    updateSelectionState();
}

void BatchAppListDialog::updateSelectionState()
{
    int count = 0;
    for (int row = 0; row < m_itemTable->rowCount(); ++row) {
        const QTableWidgetItem *check = m_itemTable->item(row, 0);
        if (check && check->checkState() == Qt::Checked)
            ++count;
    }
    // Select-all follows the rows: with 3 rows, 3 checked ones set it and 2 clear it.
    m_selectAllBox->setChecked(count == m_itemTable->rowCount());
    m_selectionCountLabel->setText(BatchAppTheme::countText(m_texts.selection(count)));
    if (m_actionButton)
        m_actionButton->setEnabled(count > 0 && !m_running);
}

void BatchAppListDialog::onchkSelectAll()
{
    const int rows = m_itemTable->rowCount();
    if (rows == 0)
        return;
    const bool checked = m_selectAllBox->isChecked();
    for (int row = 0; row < rows; ++row) {
        if (QTableWidgetItem *check = m_itemTable->item(row, 0))
            check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // All rows have just taken the same state, so the count is either all of them or 0 and needs
    // no second pass.
    m_selectionCountLabel->setText(BatchAppTheme::countText(m_texts.selection(checked ? rows : 0)));
    if (m_actionButton)
        m_actionButton->setEnabled(checked && !m_running);
}

// Takes -1 for no row. The whole viewport is repainted, so the row left behind loses its highlight
// too.
void BatchAppListDialog::updateHoverRow(int row)
{
    m_rowPainter->setHoverRow(row);
    m_itemTable->viewport()->update();
}

// Expects viewport coordinates; a point below the last row has no index and gives -1.
int BatchAppListDialog::hoverRowAt(const QPoint &tablePosition) const
{
    const QModelIndex index = m_itemTable->indexAt(tablePosition);
    return index.isValid() ? index.row() : -1;
}

bool BatchAppListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_itemTable) {
        if (event->type() == QEvent::Leave) {
            updateHoverRow(-1);
        } else if (event->type() == QEvent::HoverMove) {
            const QPoint position = static_cast<QHoverEvent *>(event)->posF().toPoint();
            // Moves from table to viewport coordinates. With a header 21 pixels high and rows of
            // 44, an unscrolled table hit at y = 70 becomes 49, which is row 1; uncorrected, a hit
            // near a row's lower edge would light the next row.
            updateHoverRow(hoverRowAt(position - QPoint(0, m_header->height())));
        }
    }
    // The event is only watched, so it still goes on to the base class and the table.
    return RodeBaseDialog::eventFilter(watched, event);
}

void BatchAppListDialog::startBatch()
{
    QStringList keys;
    for (int row = 0; row < m_itemTable->rowCount(); ++row) {
        const QTableWidgetItem *check = m_itemTable->item(row, 0);
        if (check && check->checkState() == Qt::Checked)
            keys << check->data(Qt::UserRole).toString();
    }
    const QStringList uuids = phoneUuids();
    m_results = BatchAppRules::startResults(keys, uuids);
    // One record for each key on each phone: 3 checked items on 4 phones make 12.
    m_pending = keys.size() * uuids.size();
    m_phonePositions.clear();
    // insert replaces an earlier entry, so going backwards leaves a uuid that occurs twice at its
    // first position: for A, B, A the entry for A ends as 0.
    for (int i = uuids.size() - 1; i >= 0; --i)
        m_phonePositions.insert(uuids.at(i), i);
    refreshProgress();
    if (!keys.isEmpty()) {
        // Only the first key goes out here; resultArrived sends the later ones.
        for (const QString &uuid : qAsConst(uuids))
            sendItemCommand(uuid, keys.first());
    }
    // Must be set before updateSelectionState, which then disables the action button although rows
    // are checked. Table and select-all box are locked too, so the checks keep matching the batch.
    m_running = true;
    updateSelectionState();
    m_itemTable->setEnabled(false);
    m_selectAllBox->setEnabled(false);
}

void BatchAppListDialog::resultArrived(const QString &key, const QString &uuid, const QString &result)
{
    // A uuid outside the batch is passed on as -1. When recordAt turns a result down, nothing is
    // counted, sent or redrawn.
    const int position = m_phonePositions.value(uuid, -1);
    bool firstResult = false;
    if (!BatchAppRules::recordAt(m_results, key, position, result, &firstResult))
        return;
    // A record counts once, however often its result comes, or a repeated one would end the batch
    // early. With 2 keys on 2 phones, the first result takes m_pending from 4 to 3.
    if (firstResult)
        --m_pending;
    const QString next = BatchAppRules::nextKeyAt(m_results, position);
    if (!next.isEmpty())
        sendItemCommand(uuid, next);
    refreshRowSoon(key);
    if (m_running && m_pending == 0) {
        // Draws the last tallies now, before the controls unlock. The refresh still queued then
        // finds no stale keys and returns.
        refreshStaleRows();
        m_running = false;
        updateSelectionState();
        m_itemTable->setEnabled(true);
        m_selectAllBox->setEnabled(true);
    }
}

void BatchAppListDialog::refreshProgress()
{
    for (int row = 0; row < m_itemTable->rowCount(); ++row)
        showTally(row);
}

void BatchAppListDialog::refreshRowSoon(const QString &key)
{
    // The key is added even when a refresh is already queued, since that refresh will cover it; a
    // set keeps repeated keys down to one redraw.
    m_staleKeys.insert(key);
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // Results come in bursts from many phones; the cells are redrawn once per burst.
    QTimer::singleShot(0, this, &BatchAppListDialog::refreshStaleRows);
}

void BatchAppListDialog::refreshStaleRows()
{
    // Reset before the early return, or a run without stale keys would block every later refresh.
    m_refreshQueued = false;
    if (m_staleKeys.isEmpty())
        return;
    for (int row = 0; row < m_itemTable->rowCount(); ++row) {
        const QTableWidgetItem *check = m_itemTable->item(row, 0);
        if (check && m_staleKeys.contains(check->data(Qt::UserRole).toString()))
            showTally(row);
    }
    m_staleKeys.clear();
}

void BatchAppListDialog::showTally(int row)
{
    const QTableWidgetItem *check = m_itemTable->item(row, 0);
    auto *cell = qobject_cast<ProgressStatusWidget *>(m_itemTable->cellWidget(row, 2));
    if (!check || !cell)
        return;
    const auto it = m_results.constFind(check->data(Qt::UserRole).toString());
    // A row that is not in the batch has no record and keeps the cell it has.
    if (it == m_results.constEnd())
        return;
    const BatchAppRules::Tally t = BatchAppRules::tally(it.value());
    int state = 1;
    QString extra;
    // Failures show only once all phones are through: 4 of 5 done stays in state 1 without extra
    // text, while 5 of 5 with 1 failed gives state 3 and failure(1).
    if (t.done == t.total) {
        state = 3;
        if (t.failed > 0)
            extra = m_texts.failure(t.failed);
    }
    cell->setProgress(t.done, t.total);
    cell->setStatus(state, extra);
}

void BatchAppListDialog::done(int result)
{
    if (m_running) {
        RodeMsgBox box(m_texts.closeQuestion, 0, this);
        QPushButton *ok = box.addButton(tr("Btn_OK"), true);
        box.addButton(tr("Btn_Cancel"));
        // The question runs its own event loop, so results still arrive and the batch may even
        // finish while it is open.
        box.exec();
        // Closing the question without a choice counts as cancel, and both the dialog and the
        // batch go on.
        if (box.clickedButton() != ok)
            return;
        // Whatever was sent keeps running on the phones; nothing more is sent.
        m_running = false;
        m_results.clear();
    }
    RodeBaseDialog::done(result);
}
