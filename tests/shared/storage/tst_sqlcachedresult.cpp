/*
 * Tests how SqlCachedResult stores rows, with a computed row source in place of a database.
 * CountingRows answers readNextRow with values worked out from row and column, and its reads
 * counter shows whether a fetch came from the store or had to ask for a new row. The tests move
 * the cursor first, then compare data(), at(), the size of the store and the counter.
 */
#include "storage/SqlCachedResult.h"

#include <QtTest>

namespace {
// Serves rows r = 0 .. rows-1 whose column c holds r * 10 + c, and counts how
// often the store asks for a row.
class CountingRows : public SqlCachedResult
{
public:
    // No statement is executed here, so the active and select state is set by hand. The
    // forward-only flag comes before initCache, which is passed just the column count, because the
    // flag decides whether the store has room for many rows or for one.
    CountingRows(int rows, int columns, bool forwardOnly)
        : SqlCachedResult(nullptr), m_rows(rows), m_columns(columns)
    {
        setForwardOnly(forwardOnly);
        initCache(columns);
        setActive(true);
        setSelect(true);
    }

    int reads = 0;

    using SqlCachedResult::at;
    using SqlCachedResult::cache;
    using SqlCachedResult::data;
    using SqlCachedResult::fetch;
    using SqlCachedResult::fetchFirst;
    using SqlCachedResult::fetchLast;
    using SqlCachedResult::fetchNext;
    using SqlCachedResult::fetchPrevious;
    using SqlCachedResult::isActive;
    using SqlCachedResult::isNull;
    using SqlCachedResult::setNumericalPrecisionPolicy;

protected:
    // Rows come strictly in order through m_next. With a negative index the row is consumed but
    // not written to values. The failing call at the end counts in reads too.
    bool readNextRow(ValueCache &values, int index) override
    {
        ++reads;
        if (m_next >= m_rows) {
            setAt(QSql::AfterLastRow);
            return false;
        }
        if (index >= 0) {
            for (int c = 0; c < m_columns; ++c)
                values[index + c] = m_next * 10 + c;
        }
        ++m_next;
        return true;
    }
    bool reset(const QString &) override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return 0; }

private:
    int m_rows;
    int m_columns;
    int m_next = 0;
};
} // namespace

class TestSqlCachedResult : public QObject
{
    Q_OBJECT
private slots:
    void storeGrowsAndServesEarlierRowsFromMemory();
    void fetchLastReadsRestOnceThenServesFromStore();
    void jumpAheadThenBack();
    void columnOutOfRangeIsInvalidAndNull();
    void forwardOnlyKeepsOneRowAndCannotGoBack();
    void endIsRememberedUntilRewind();
    void precisionChangeMakesResultInactive();
};

void TestSqlCachedResult::storeGrowsAndServesEarlierRowsFromMemory()
{
    CountingRows result(200, 3, false);
    // 384 values are 128 rows of 3. The 200 rows need 600, so the store doubles once to 768.
    QCOMPARE(result.cache().size(), 384);
    for (int r = 0; r < 200; ++r)
        QVERIFY(result.fetchNext());
    QCOMPARE(result.cache().size(), 768);
    QCOMPARE(result.data(2).toInt(), 1992);

    const int reads = result.reads;
    QVERIFY(result.fetch(0));
    QCOMPARE(result.data(1).toInt(), 1);
    QVERIFY(result.fetchPrevious() == false);
    QVERIFY(result.fetch(150));
    QCOMPARE(result.data(0).toInt(), 1500);
    QCOMPARE(result.reads, reads);
}

void TestSqlCachedResult::fetchLastReadsRestOnceThenServesFromStore()
{
    CountingRows result(5, 2, false);
    QVERIFY(result.fetchNext());
    QVERIFY(result.fetchLast());
    QCOMPARE(result.at(), 4);
    QCOMPARE(result.data(0).toInt(), 40);
    const int reads = result.reads;
    QVERIFY(result.fetchFirst());
    QVERIFY(result.fetchLast());
    QCOMPARE(result.at(), 4);
    QCOMPARE(result.reads, reads);
}

void TestSqlCachedResult::jumpAheadThenBack()
{
    CountingRows result(10, 1, false);
    QVERIFY(result.fetch(6));
    QCOMPARE(result.data(0).toInt(), 60);
    QVERIFY(result.fetch(2));
    QCOMPARE(result.data(0).toInt(), 20);
    // Ten rows end at row 9. This jump runs into the end, and row 9 must still be served
    // afterwards.
    QVERIFY(!result.fetch(10));
    QVERIFY(result.fetch(9));
    QCOMPARE(result.data(0).toInt(), 90);
    QVERIFY(!result.fetch(-1));
}

void TestSqlCachedResult::columnOutOfRangeIsInvalidAndNull()
{
    CountingRows result(1, 3, false);
    QVERIFY(!result.data(0).isValid()); // before the first row
    QVERIFY(result.fetchNext());
    // Column 5 lies past the row's 3 columns, though the store itself has room for more values
    // than one row.
    QVERIFY(!result.data(5).isValid());
    QVERIFY(result.isNull(5));
    QVERIFY(!result.data(-1).isValid());
    QVERIFY(!result.isNull(2));
}

void TestSqlCachedResult::forwardOnlyKeepsOneRowAndCannotGoBack()
{
    CountingRows result(300, 2, true);
    QCOMPARE(result.cache().size(), 2);
    QVERIFY(result.fetchFirst());
    QVERIFY(!result.fetchFirst());
    QVERIFY(result.fetch(5)); // steps over rows 1 to 4
    QCOMPARE(result.data(1).toInt(), 51);
    QVERIFY(!result.fetch(3));
    // Drains rows 6 to 299; the store must still hold 2 values, one row.
    while (result.fetchNext()) {
    }
    QCOMPARE(result.cache().size(), 2);
}

void TestSqlCachedResult::endIsRememberedUntilRewind()
{
    CountingRows result(1, 1, false);
    QVERIFY(result.fetchNext());
    QVERIFY(!result.fetchNext());
    // Two reads so far: row 0 and the one that found the end.
    const int reads = result.reads;
    QVERIFY(!result.fetchNext());
    QVERIFY(!result.fetchNext());
    QCOMPARE(result.reads, reads);
}

void TestSqlCachedResult::precisionChangeMakesResultInactive()
{
    CountingRows result(3, 1, false);
    QVERIFY(result.fetchNext());
    // Row 0 is already stored, yet after the change neither fetch nor data gives it out.
    result.setNumericalPrecisionPolicy(QSql::LowPrecisionInt64);
    QVERIFY(!result.isActive());
    QVERIFY(!result.fetch(0));
    QVERIFY(!result.data(0).isValid());
}

QTEST_GUILESS_MAIN(TestSqlCachedResult)
#include "tst_sqlcachedresult.moc"
