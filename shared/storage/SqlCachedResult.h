#pragma once

#include "devod_global.h"

#include <QSqlResult>
#include <QVariant>
#include <QVector>

// A Qt SQL result over a statement that can only step forward. Every row read
// is kept in one flat store, so that a query can move back or jump without
// running its statement again; a forward-only result keeps one row only.
// The derived class supplies rows through readNextRow.
class DEVOD_EXPORT SqlCachedResult : public QSqlResult
{
public:
    using ValueCache = QVector<QVariant>;

    ~SqlCachedResult() override;

protected:
    explicit SqlCachedResult(const QSqlDriver *driver);

    void initCache(int count);
    void clearCache();
    void rewindCache();
    int colCount() const;
    ValueCache &cache();
    const ValueCache &cache() const;

    // Reads the statement's next row into values at index, one value per
    // column; a negative index steps over the row. False at the end of the rows
    // or on failure (the derived class records the error and moves the position
    // after the last row).
    virtual bool readNextRow(ValueCache &values, int index) = 0;

    QVariant data(int i) override;
    bool isNull(int i) override;
    bool fetch(int i) override;
    bool fetchNext() override;
    bool fetchPrevious() override;
    bool fetchFirst() override;
    bool fetchLast() override;
    void virtual_hook(int id, void *data) override;
    void detachFromResultSet() override;
    void setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy policy) override;

private:
    bool isCached(int row) const;
    int reserveRow();
    bool cacheNext();
    int cacheIndex(int column) const;

    ValueCache m_values;
    int m_filledCount = 0;
    int m_columnCount = 0;
    bool m_forwardOnly = false;
    bool m_atEnd = false;
};
