/*
 * Keeps rows read from a forward-stepping source so that a Qt query can move among them. Rows lie
 * one after another in m_values, and m_filledCount tells how many slots count as read. The fetch
 * methods use a cached row if there is one and otherwise read on through readNextRow(). The
 * derived class must call initCache() with the column count before rows are fetched. A
 * forward-only result holds a single row and cannot go back.
 */
#include "storage/SqlCachedResult.h"

#include <algorithm>

namespace {
constexpr int initialRows = 128;
constexpr int maxGrowth = 10000;
} // namespace

SqlCachedResult::SqlCachedResult(const QSqlDriver *driver)
    : QSqlResult(driver)
{
}

SqlCachedResult::~SqlCachedResult() = default;

void SqlCachedResult::initCache(int count)
{
    m_values.clear();
    m_filledCount = 0;
    m_columnCount = 0;
    m_forwardOnly = false;
    m_atEnd = false;

    m_forwardOnly = isForwardOnly();
    m_columnCount = count;
    if (m_forwardOnly) {
        m_values.resize(count);
        // Counts the single row as filled so that data() accepts its columns.
        m_filledCount = count;
    } else {
        m_values.resize(initialRows * count);
    }
}

void SqlCachedResult::clearCache()
{
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    m_values.clear();
    m_filledCount = 0;
    m_columnCount = 0;
    m_forwardOnly = false;
    m_atEnd = false;
}

void SqlCachedResult::rewindCache()
{
    setAt(QSql::BeforeFirstRow);
    // Old values stay in m_values, but a count of 0 keeps data() from returning them.
    m_filledCount = 0;
    m_atEnd = false;
}

int SqlCachedResult::colCount() const
{
    return m_columnCount;
}

SqlCachedResult::ValueCache &SqlCachedResult::cache()
{
    return m_values;
}

const SqlCachedResult::ValueCache &SqlCachedResult::cache() const
{
    return m_values;
}

bool SqlCachedResult::isCached(int row) const
{
    if (m_forwardOnly || row < 0)
        return false;
    return m_filledCount >= (row + 1) * m_columnCount;
}

int SqlCachedResult::reserveRow()
{
    if (m_forwardOnly)
        return 0;
    const int start = m_filledCount;
    if (m_filledCount + m_columnCount > m_values.size()) {
        const int size = m_values.size();
        // Sizes are in values, not rows: 3 columns start with 384 slots, then 768. Growth is
        // capped at maxGrowth slots unless one row needs more.
        m_values.resize(std::max(std::min(size * 2, size + maxGrowth), m_filledCount + m_columnCount));
    }
    m_filledCount += m_columnCount;
    return start;
}

bool SqlCachedResult::cacheNext()
{
    if (m_atEnd)
        return false;
    if (isForwardOnly()) {
        m_values.clear();
        m_values.resize(m_columnCount);
    }
    // reserveRow() counts the new row before it is read, so a failed read must take it back.
    // m_atEnd then stops further reads, since stepping a finished statement could start it over.
    if (!readNextRow(m_values, reserveRow())) {
        if (!m_forwardOnly)
            m_filledCount -= m_columnCount;
        m_atEnd = true;
        return false;
    }
    setAt(at() + 1);
    return true;
}

int SqlCachedResult::cacheIndex(int column) const
{
    return m_forwardOnly ? column : at() * m_columnCount + column;
}

QVariant SqlCachedResult::data(int i)
{
    if (i >= m_columnCount || i < 0 || at() < 0)
        return QVariant();
    const int index = cacheIndex(i);
    if (index >= m_filledCount)
        return QVariant();
    return m_values.at(index);
}

bool SqlCachedResult::isNull(int i)
{
    if (i >= m_columnCount || i < 0 || at() < 0)
        return true;
    const int index = cacheIndex(i);
    if (index >= m_filledCount)
        return true;
    return m_values.at(index).isNull();
}

bool SqlCachedResult::fetch(int i)
{
    if (!isActive() || i < 0)
        return false;
    if (at() == i)
        return true;
    if (m_forwardOnly) {
        if (i < at() || at() == QSql::AfterLastRow)
            return false;
        // From before the first row, fetch(2) steps over rows 0 and 1, then reads row 2.
        while (at() < i - 1) {
            if (!readNextRow(m_values, -1))
                return false;
            setAt(at() + 1);
        }
        if (!readNextRow(m_values, 0))
            return false;
        setAt(at() + 1);
        return true;
    }
    if (isCached(i)) {
        setAt(i);
        return true;
    }
    // Continue behind the last cached row: with 3 rows cached and i at 5, the position starts at 3
    // and ends at 6. An empty cache starts at -1 and reads one row beyond i, so the end can come
    // when row i is already cached.
    if (m_filledCount > 0)
        setAt(m_filledCount / m_columnCount);
    while (at() < i + 1) {
        if (!cacheNext()) {
            if (isCached(i)) {
                setAt(i);
                return true;
            }
            return false;
        }
    }
    setAt(i);
    return true;
}

bool SqlCachedResult::fetchNext()
{
    if (isCached(at() + 1)) {
        setAt(at() + 1);
        return true;
    }
    return cacheNext();
}

bool SqlCachedResult::fetchPrevious()
{
    return fetch(at() - 1);
}

bool SqlCachedResult::fetchFirst()
{
    if (m_forwardOnly && at() != QSql::BeforeFirstRow)
        return false;
    if (isCached(0)) {
        setAt(0);
        return true;
    }
    return cacheNext();
}

bool SqlCachedResult::fetchLast()
{
    if (m_atEnd) {
        if (m_forwardOnly)
            return false;
        return fetch(m_filledCount / m_columnCount - 1);
    }

    int i = at();
    while (fetchNext())
        ++i;

    // Running off the end sets AfterLastRow, and a forward-only result cannot fetch backwards, so
    // the counted position is put back.
    if (m_forwardOnly && at() == QSql::AfterLastRow) {
        setAt(i);
        return true;
    }
    return fetch(i);
}

void SqlCachedResult::virtual_hook(int id, void *data)
{
    QSqlResult::virtual_hook(id, data);
}

void SqlCachedResult::detachFromResultSet()
{
    clearCache();
}

void SqlCachedResult::setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy policy)
{
    QSqlResult::setNumericalPrecisionPolicy(policy);
    // Cached values were converted under the old policy. This also makes the result inactive, so
    // the query must be executed again.
    clearCache();
}
