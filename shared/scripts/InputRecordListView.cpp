/*
 * Keeps three structures in step: a source model with the sort keys, a sorting proxy over it, and
 * row widgets attached to proxy indexes. Adding fills the keys and then attaches a widget;
 * removals and updates search the widgets by script name in view order, and map the row back where
 * the source model has to change. Name and time each remember a sort direction, which a header
 * click or updateSort applies to the proxy. View rows change with sorting, so they must not be
 * kept across a change of the model.
 */
#include "scripts/InputRecordListView.h"

#include "scripts/HeaderView.h"
#include "scripts/InputRecordDelegate.h"
#include "scripts/InputRecordItemWidget.h"
#include "scripts/ScriptRowHost.h"
#include "util/SortProxyModel.h"

#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
Qt::SortOrder reversed(Qt::SortOrder order)
{
    return order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
}
} // namespace

InputRecordListView::InputRecordListView(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("inputrecord_list"));
    m_view->setMouseTracking(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_header = new HeaderView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_view);

    m_model = new QStandardItemModel(0, 4, this);
    m_proxy = new SortProxyModel(this);
    m_proxy->m_keepOrder = false;
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterKeyColumn(0);
    m_view->setModel(m_proxy);
    m_view->setItemDelegate(new InputRecordDelegate(m_view));

    m_header->setSortIndicator(1, Qt::AscendingOrder);
    m_proxy->sort(1, Qt::AscendingOrder);
    connect(m_header, &QHeaderView::sectionClicked, this, &InputRecordListView::onSectionClicked);
}

// The rows' window is the nearest ancestor that implements the host interface, else the direct
// parent, which may be null.
QWidget *InputRecordListView::rowWindow() const
{
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (dynamic_cast<ScriptRowHost *>(ancestor))
            return ancestor;
    }
    return parentWidget();
}

void InputRecordListView::addItem(const RecordData &itemData, bool needSort)
{
    auto *row = new InputRecordItemWidget(itemData, rowWindow());
    auto *item = new QStandardItem;
    // The flag covers the insertion and the setting of both keys, and is reset below.
    if (!needSort)
        m_proxy->m_keepOrder = true;
    m_model->appendRow(item);
    const int sourceRow = m_model->rowCount() - 1;
    m_model->setData(m_model->index(sourceRow, 1), itemData.name, Qt::UserRole);
    m_model->setData(m_model->index(sourceRow, 2), QVariant::fromValue(quint64(itemData.createTime)), Qt::UserRole);
    // Mapped after the keys are set, because they can move the row within the proxy.
    m_view->setIndexWidget(m_proxy->mapFromSource(m_model->indexFromItem(item)), row);
    m_proxy->m_keepOrder = false;
    connect(row, &InputRecordItemWidget::itemDataChanged, this, &InputRecordListView::onItemDataChanged);
}

InputRecordItemWidget *InputRecordListView::rowWidget(int viewRow) const
{
    return qobject_cast<InputRecordItemWidget *>(m_view->indexWidget(m_proxy->index(viewRow, 0)));
}

// Returns a view row, not a source row, or -1; rows without a widget are skipped. With duplicate
// names the first in view order wins.
int InputRecordListView::findItem(const RecordData &itemData) const
{
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        InputRecordItemWidget *row = rowWidget(r);
        if (row && row->recordData().name == itemData.name)
            return r;
    }
    return -1;
}

InputRecordItemWidget *InputRecordListView::findItemWidget(const QString &strName) const
{
    RecordData key;
    key.name = strName;
    const int r = findItem(key);
    return r < 0 ? nullptr : rowWidget(r);
}

QList<InputRecordItemWidget *> InputRecordListView::getAllItemWidgets() const
{
    QList<InputRecordItemWidget *> rows;
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        if (InputRecordItemWidget *row = rowWidget(r))
            rows << row;
    }
    return rows;
}

void InputRecordListView::removeViewRow(int viewRow)
{
    const QModelIndex index = m_proxy->index(viewRow, 0);
    // The widget is destroyed at once here, not left to the view's deferred clean-up after the
    // model row goes.
    delete m_view->indexWidget(index);
    const QModelIndex source = m_proxy->mapToSource(index);
    if (source.isValid())
        m_model->removeRow(source.row());
}

void InputRecordListView::removeItem(const RecordData &itemData)
{
    const int r = findItem(itemData);
    if (r != -1)
        removeViewRow(r);
}

void InputRecordListView::clear()
{
    // From the end, so that the rows still to go keep their numbers.
    for (int r = m_proxy->rowCount() - 1; r >= 0; --r)
        removeViewRow(r);
}

void InputRecordListView::updateItem(const RecordData &itemData)
{
    if (InputRecordItemWidget *row = findItemWidget(itemData.name))
        row->showSettingDialog(false);
}

void InputRecordListView::stopItem(const RecordData &itemData)
{
    if (InputRecordItemWidget *row = findItemWidget(itemData.name))
        row->setPlayState(0);
}

void InputRecordListView::onItemDataChanged(RecordData &itemData)
{
    // Works because the row has stored the new name before it emits; the old one would not be
    // found.
    const int r = findItem(itemData);
    if (r < 0)
        return;
    const QModelIndex source = m_proxy->mapToSource(m_proxy->index(r, 0));
    // Refreshes the sort key, without which a later sort would use the old name.
    if (source.isValid())
        m_model->setData(m_model->index(source.row(), 1), itemData.name, Qt::UserRole);
}

// A column of -1 is just remembered: the present order stays, and the next updateSort hides the
// indicator.
void InputRecordListView::sortByColumn(int column)
{
    m_sortColumn = column;
    if (column != -1)
        m_proxy->sort(column, column == 1 ? m_nameOrder : m_timeOrder);
}

void InputRecordListView::updateSort()
{
    if (m_sortColumn == 1 || m_sortColumn == 2) {
        const Qt::SortOrder order = m_sortColumn == 1 ? m_nameOrder : m_timeOrder;
        m_header->setSortIndicatorShown(true);
        m_header->setSortIndicator(m_sortColumn, order);
        m_proxy->sort(m_sortColumn, order);
    } else {
        m_header->setSortIndicatorShown(false);
    }
}

void InputRecordListView::onSectionClicked(int section)
{
    if (section != 1 && section != 2)
        return;
    Qt::SortOrder &order = section == 1 ? m_nameOrder : m_timeOrder;
    m_header->setSortIndicatorShown(true);
    // The header has flipped its indicator already; every click reverses
    // this column's own order, whatever the other column did.
    if (order == m_header->sortIndicatorOrder())
        m_header->setSortIndicator(section, reversed(order));
    // Both columns start ascending. A first click on the name flips the header to descending,
    // which already differs from the stored order and is kept. A first click on the time puts the
    // indicator there ascending, equal to the stored order, so it is reversed to descending.
    order = m_header->sortIndicatorOrder();
    m_sortColumn = section;
    m_proxy->sort(section, order);
}
