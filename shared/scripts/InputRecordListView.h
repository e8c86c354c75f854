#pragma once

#include "devod_global.h"
#include "scripts/RecordData.h"

#include <QList>
#include <QWidget>

class HeaderView;
class InputRecordItemWidget;
class QListView;
class QStandardItemModel;
class SortProxyModel;

// The script list: one row widget per script under a header that sorts by
// name or creation time, reversing the order at every click. Column 0 of a
// source row carries the row widget; columns 1 and 2 the sort keys (name,
// creation time) under Qt::UserRole. Rows are found by their script's name.
class DEVOD_EXPORT InputRecordListView : public QWidget
{
    Q_OBJECT
public:
    explicit InputRecordListView(QWidget *parent = nullptr);

    HeaderView *header() const { return m_header; }
    QListView *view() const { return m_view; }
    SortProxyModel *proxy() const { return m_proxy; }
    QStandardItemModel *sourceModel() const { return m_model; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder nameOrder() const { return m_nameOrder; }
    Qt::SortOrder timeOrder() const { return m_timeOrder; }

public slots:
    void addItem(const RecordData &itemData, bool needSort);
    void addItem(const RecordData &itemData) { addItem(itemData, false); }
    void removeItem(const RecordData &itemData);
    void clear();
    void updateItem(const RecordData &itemData);
    void stopItem(const RecordData &itemData);
    void onItemDataChanged(RecordData &itemData);
    void sortByColumn(int column);
    void updateSort();

public:
    int findItem(const RecordData &itemData) const;
    InputRecordItemWidget *findItemWidget(const QString &strName) const;
    QList<InputRecordItemWidget *> getAllItemWidgets() const;

private:
    void onSectionClicked(int section);
    InputRecordItemWidget *rowWidget(int viewRow) const;
    void removeViewRow(int viewRow);
    QWidget *rowWindow() const;

    HeaderView *m_header = nullptr;
    QListView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    SortProxyModel *m_proxy = nullptr;
    Qt::SortOrder m_nameOrder = Qt::AscendingOrder;
    Qt::SortOrder m_timeOrder = Qt::AscendingOrder;
    int m_sortColumn = 1;
};
