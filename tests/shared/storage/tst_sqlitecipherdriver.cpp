/*
 * Tests the SQLiteCipherDriver Qt SQL plug-in class against real files: keys and re-keying,
 * connect options, statements and results, schema queries and native handles. Each test works in
 * its own temporary folder and reaches the driver through Connection, which registers a uniquely
 * named QSqlDatabase and removes it at scope end. Closing a scope before looking at a file
 * matters, because the tests then judge the file from outside, by its first bytes or through the
 * plain sqlite3 shell. The driver has to be registered in initTestCase before the first Connection
 * is made.
 */
#include "storage/SQLiteCipherDriver.h"
#include "TestWaits.h"

#include <QtTest>
#include <QSqlDatabase>
#include <QSqlDriverCreator>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

namespace {
// The text is 15 characters and the closing zero byte belongs to the header, so the length 16 is
// given explicitly; without it the array would stop at the zero.
const QByteArray plainHeader("SQLite format 3\0", 16);

// One named connection, removed again when the scope ends.
class Connection
{
public:
    // The constructor configures the connection but does not open it, so that tests can look at
    // the result of open() themselves. The running number keeps names apart: addDatabase replaces
    // an existing connection of the same name, and several tests hold two connections to one file
    // at once.
    Connection(const QString &file, const QString &password, const QString &options = QString(),
               const QString &driver = QStringLiteral("VORNSQLCIPHER"))
        : m_name(QStringLiteral("c%1").arg(++s_count))
    {
        m_db = QSqlDatabase::addDatabase(driver, m_name);
        m_db.setDatabaseName(file);
        m_db.setPassword(password);
        m_db.setConnectOptions(options);
    }
    ~Connection()
    {
        m_db.close();
        // The member is itself a reference to the connection. It has to be emptied before
        // removeDatabase, otherwise Qt warns that the connection is still in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase &db() { return m_db; }
    bool open() { return m_db.open(); }
    // A query has to be gone before its Connection is. The tests get this by declaring the query
    // after the connection, since locals are destroyed in reverse order.
    QSqlQuery query() { return QSqlQuery(m_db); }

private:
    static int s_count;
    QString m_name;
    QSqlDatabase m_db;
};
int Connection::s_count = 0;

// Gives fewer bytes for a shorter file and an empty array for one that cannot be opened. An empty
// array also differs from plainHeader, so a test that relies on the difference may have to check
// the size first.
QByteArray firstBytes(const QString &file, int count = 16)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(count);
}

// The codec's current form leaves bytes 16 to 23 of page 1 plain, so that the
// payload fractions 64, 32, 32 show at 21 to 23; the legacy form enciphers them.
bool leavesHeaderTailPlain(const QString &file)
{
    // 24 bytes are read so that offset 23 is the last one. 0x40 is 64 and 0x20 is 32; a shorter
    // file gives a shorter slice and compares as unequal.
    return firstBytes(file, 24).mid(21, 3) == QByteArray("\x40\x20\x20");
}

// The distribution's own sqlite3 shell, which knows no codec.
bool plainShell(const QString &file, const QString &sql, QByteArray *output = nullptr)
{
    // File and SQL go to the program as separate arguments, so no command shell interprets quotes
    // or spaces in them.
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql});
    if (!shell.waitForFinished(TestWaits::programShown))
        return false;
    if (output)
        *output = shell.readAllStandardOutput().trimmed();
    // The exit code means something only after a normal exit. The shell returns a non-zero code
    // when the SQL fails, which is how a file it cannot read shows up as false.
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

// Returns -1 when the query fails, so that an unreadable table differs from an empty one, which
// gives 0. The table name goes into the SQL as it is.
int rowCount(Connection &c, const QString &table)
{
    QSqlQuery q = c.query();
    if (!q.exec(QStringLiteral("select count(*) from ") + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}
} // namespace

class TestSQLiteCipherDriver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keyedFileIsEncipheredAndNeedsItsKey();
    void wrongPasswordFailsAsInvalidPassword();
    void createKeyEnciphersPlainFileInPlace();
    void createKeyOnEncipheredFileFailsSilentlyAndStaysOpen();
    void emptyPasswordOpensPlainWhateverKeyOption();
    void updateAndRemoveKey_data();
    void updateAndRemoveKey();
    void failedRekeyIsNotReportedAsSuccess();
    void keyLengthCountsUtf16Units();
    void legacyFormReadsBack();
    void attachWithoutKeyUsesMainKey();
    void connectOptionsIgnoreSpaces();
    void unknownOrLowerCaseOptionsAreIgnored();
    void cannotOpenMissingFolder();

    void prepareRejectsMultipleStatements();
    void bindingTable();
    void parameterCountMismatchAndNoQuery();
    void selectWithoutRowsDescribesColumns();
    void insertReportsChangesAndRowId();
    void storageClassesReadBack();
    void failedStepCarriesSqliteCode();
    void transactions();
    void tablesRecordAndPrimaryIndex();
    void escapeIdentifier_data();
    void escapeIdentifier();
    void features();
    void handles();
    void driverWrappingForeignHandleIsOpen();
    void closeKeepsFetchedRowsReadable();

    void livesBesideQtsOwnSqlite();

private:
    // Usable between init() and cleanup(); outside them m_dir is null.
    QString file(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestSQLiteCipherDriver::initTestCase()
{
    // Qt takes ownership of the creator object. The name must be the one Connection uses by
    // default, or addDatabase would give an invalid connection.
    QSqlDatabase::registerSqlDriver(QStringLiteral("VORNSQLCIPHER"), new QSqlDriverCreator<SQLiteCipherDriver>);
    QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("VORNSQLCIPHER")));
}

void TestSQLiteCipherDriver::init()
{
    // Qt Test calls init() before each test function and before each data row, so the rows of
    // updateAndRemoveKey can reuse one file name without meeting an earlier file.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestSQLiteCipherDriver::cleanup()
{
    // Deletes the folder with its contents. The test's local connections are closed by then, as
    // they ended with the test function.
    m_dir.reset();
}

void TestSQLiteCipherDriver::keyedFileIsEncipheredAndNeedsItsKey()
{
    const QString path = file("keyed.db");
    {
        Connection c(path, "s3cret-key");
        QVERIFY2(c.open(), qPrintable(c.db().lastError().text()));
        QVERIFY(c.query().exec("create table t(a integer, b text)"));
        QVERIFY(c.query().exec("insert into t values(1, 'one'), (2, 'two')"));
    }
    // The connection above is closed at this point, so the header on disk is final. The size check
    // keeps an empty or missing file from passing as an enciphered one.
    const QByteArray head = firstBytes(path);
    QCOMPARE(head.size(), 16);
    QVERIFY(head != plainHeader);
    QVERIFY(leavesHeaderTailPlain(path));
    QVERIFY(!plainShell(path, "select count(*) from t;"));

    {
        Connection c(path, QString());
        QVERIFY(c.open()); // no key: opening succeeds, reading does not
        QCOMPARE(rowCount(c, "t"), -1);
    }
    Connection c(path, "s3cret-key");
    QVERIFY(c.open());
    QCOMPARE(rowCount(c, "t"), 2);
}

void TestSQLiteCipherDriver::wrongPasswordFailsAsInvalidPassword()
{
    const QString path = file("wrong.db");
    {
        Connection c(path, "right");
        QVERIFY(c.open());
        QVERIFY(c.query().exec("create table t(a)"));
    }
    // Kept to show further down that an attempt with the wrong key leaves the header as it was.
    const QByteArray before = firstBytes(path);

    Connection c(path, "wrong");
    QVERIFY(!c.open());
    QCOMPARE(c.db().lastError().driverText(), QString("Invalid password"));
    QCOMPARE(c.db().lastError().type(), QSqlError::ConnectionError);
    QVERIFY(!c.db().lastError().databaseText().isEmpty());
    // The wrong key has SQLite's message but no native code. Together with the driver text this
    // sets it apart from a failed re-keying, which does carry a code.
    QVERIFY(c.db().lastError().nativeErrorCode().isEmpty());
    QVERIFY(!c.db().isOpen());
    QVERIFY(c.db().isOpenError());
    // handle() gives a QVariant that holds a pointer, and constData() points at that stored
    // pointer, hence the cast to pointer to pointer and the dereference. After a failed open it
    // must be null.
    QVERIFY(*static_cast<void *const *>(c.db().driver()->handle().constData()) == nullptr);
    QCOMPARE(firstBytes(path), before);

    // Not a database at all reads the same way.
    QFile junk(file("junk.db"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of x form neither a plain header nor a page that deciphers under the key, so the
    // driver cannot tell this file from one with another password.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    Connection j(junk.fileName(), "right");
    QVERIFY(!j.open());
    QCOMPARE(j.db().lastError().driverText(), QString("Invalid password"));
}

void TestSQLiteCipherDriver::createKeyEnciphersPlainFileInPlace()
{
    const QString path = file("plain.db");
    QVERIFY(plainShell(path, "create table t(a, b); insert into t values(1,'x'),(2,'y'),(3,'z');"));
    QCOMPARE(firstBytes(path), plainHeader);

    {
        // Opening alone has to rewrite the file: no statement runs before the header is checked
        // below.
        Connection c(path, "new-key", "QSQLITE_CREATE_KEY");
        QVERIFY(c.open());
    }
    QVERIFY(firstBytes(path) != plainHeader);
    QVERIFY(!plainShell(path, "select count(*) from t;"));

    // On a file that does not exist yet it keys the new file.
    const QString fresh = file("fresh.db");
    {
        Connection c(fresh, "new-key", "QSQLITE_CREATE_KEY");
        QVERIFY(c.open());
        QVERIFY(c.query().exec("create table f(a)"));
    }
    QVERIFY(firstBytes(fresh) != plainHeader);
    {
        Connection c(fresh, "new-key");
        QVERIFY(c.open());
        QCOMPARE(rowCount(c, "f"), 0);
    }

    // Reopened with the key and without the option, the file must still give the rows that the
    // plain shell wrote.
    Connection c(path, "new-key");
    QVERIFY(c.open());
    QSqlQuery q = c.query();
    QVERIFY(q.exec("select b from t order by a"));
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    QCOMPARE(values, QStringList({"x", "y", "z"}));
}

void TestSQLiteCipherDriver::createKeyOnEncipheredFileFailsSilentlyAndStaysOpen()
{
    const QString path = file("twice.db");
    {
        Connection c(path, "first");
        QVERIFY(c.open());
        QVERIFY(c.query().exec("create table t(a)"));
        QVERIFY(c.query().exec("insert into t values(7)"));
    }
    {
        // Here the result of open() and isOpen() differ: open() returns false with no error set,
        // while the connection counts as open. A caller that sees false therefore still has to
        // close it, as done below.
        Connection c(path, "second", "QSQLITE_CREATE_KEY");
        QVERIFY(!c.open());
        QCOMPARE(c.db().lastError().type(), QSqlError::NoError);
        QVERIFY(c.db().isOpen());
        c.db().close();
        QVERIFY(!c.db().isOpen());
    }
    // The refused option must not have touched the file: the first key still opens it and the row
    // is there.
    Connection c(path, "first");
    QVERIFY(c.open());
    QCOMPARE(rowCount(c, "t"), 1);
}

void TestSQLiteCipherDriver::emptyPasswordOpensPlainWhateverKeyOption()
{
    const QString path = file("empty.db");
    {
        // With no password there is nothing to key the file with, so the option has no effect. The
        // shell reading the table name proves that the whole file is plain, not just its header.
        Connection c(path, QString(), "QSQLITE_CREATE_KEY");
        QVERIFY(c.open());
        QVERIFY(c.query().exec("create table t(a)"));
    }
    QCOMPARE(firstBytes(path), plainHeader);
    QByteArray out;
    QVERIFY(plainShell(path, "select name from sqlite_master;", &out));
    QCOMPARE(out, QByteArray("t"));
}

void TestSQLiteCipherDriver::updateAndRemoveKey_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("nextKey"); // empty: the file ends up plain
    QTest::newRow("update") << "QSQLITE_UPDATE_KEY=other" << "other";
    // Spaces are removed inside the value too, so "ot her" becomes the key "other".
    QTest::newRow("update, spaces dropped") << "QSQLITE_UPDATE_KEY = ot her" << "other";
    QTest::newRow("update to empty") << "QSQLITE_UPDATE_KEY=" << "";
    QTest::newRow("remove") << "QSQLITE_REMOVE_KEY" << "";
    // The connection still opens with the old key. Had the first option won, the file would end up
    // plain; instead it is keyed with z.
    QTest::newRow("last key option wins") << "QSQLITE_REMOVE_KEY;QSQLITE_UPDATE_KEY=z" << "z";
}

void TestSQLiteCipherDriver::updateAndRemoveKey()
{
    QFETCH(QString, options);
    QFETCH(QString, nextKey);
    const QString path = file("rekey.db");
    {
        Connection c(path, "old");
        QVERIFY(c.open());
        QVERIFY(c.query().exec("create table t(a)"));
        QVERIFY(c.query().exec("insert into t values(1),(2)"));
    }
    {
        // The key change takes place during open(), and the same connection must go on reading the
        // table afterwards. The result on disk is checked after this scope has closed it.
        Connection c(path, "old", options);
        QVERIFY2(c.open(), qPrintable(c.db().lastError().text()));
        QCOMPARE(rowCount(c, "t"), 2);
    }
    if (nextKey.isEmpty()) {
        QCOMPARE(firstBytes(path), plainHeader);
        QByteArray out;
        QVERIFY(plainShell(path, "select count(*) from t;", &out));
        QCOMPARE(out, QByteArray("2"));
    } else {
        QVERIFY(firstBytes(path) != plainHeader);
        // The old key must stop working, or the test could not tell a real change from an option
        // that was ignored.
        Connection old(path, "old");
        QVERIFY(!old.open());
        Connection c(path, nextKey);
        QVERIFY(c.open());
        QCOMPARE(rowCount(c, "t"), 2);
    }
}

void TestSQLiteCipherDriver::failedRekeyIsNotReportedAsSuccess()
{
    const QString path = file("readonly.db");
    {
        Connection c(path, "old");
        QVERIFY(c.open());
        QVERIFY(c.query().exec("create table t(a)"));
    }
    for (const QString &option : {QString("QSQLITE_UPDATE_KEY=new"), QString("QSQLITE_REMOVE_KEY")}) {
        // Changing the key means rewriting the pages, which a read-only connection cannot do. This
        // makes the failure repeatable without damaging a file.
        Connection c(path, "old", "QSQLITE_OPEN_READONLY;" + option);
        QVERIFY(!c.open());
        QCOMPARE(c.db().lastError().type(), QSqlError::ConnectionError);
        QVERIFY(!c.db().lastError().nativeErrorCode().isEmpty());
        // Unlike the refused QSQLITE_CREATE_KEY, a failed re-keying closes the connection and
        // reports an error with a native code.
        QVERIFY(!c.db().isOpen());
    }
    // A count of 0, not -1, shows that the table is still readable with the old key after both
    // failed attempts.
    Connection c(path, "old");
    QVERIFY(c.open());
    QCOMPARE(rowCount(c, "t"), 0);
}

void TestSQLiteCipherDriver::keyLengthCountsUtf16Units()
{
    // U+00E9 is C3 A9 in UTF-8, U+00C3 is C3 83: one UTF-16 unit each, so
    // both key the codec with the single byte C3.
    const QString path = file("utf16.db");
    {
        Connection c(path, QString(QChar(0x00E9)));
        QVERIFY(c.open());
        QVERIFY(c.query().exec("create table t(a)"));
    }
    Connection same(path, QString(QChar(0x00C3)));
    QVERIFY(same.open());
    QCOMPARE(rowCount(same, "t"), 0);
    // U+00E0 is C3 A0 in UTF-8. With the x the string has two UTF-16 units, so the key is the two
    // bytes C3 A0, which is not the single byte C3 that keyed the file.
    Connection other(path, QString(QChar(0x00E0)) + "x");
    QVERIFY(!other.open());
}

void TestSQLiteCipherDriver::legacyFormReadsBack()
{
    // Older writers enciphered page 1 whole, header included.
    const QString path = file("legacy.db");
    {
        // QSQLITE_OPEN_URI makes SQLite read the name as a URI, and the parameters after the
        // question mark then select the cipher and its legacy form for the new file.
        Connection c("file:" + path + "?cipher=aes256cbc&legacy=1", "k", "QSQLITE_OPEN_URI");
        QVERIFY(c.open());
        QVERIFY(c.query().exec("create table t(a)"));
        QVERIFY(c.query().exec("insert into t values(1), (2)"));
    }
    QVERIFY(firstBytes(path) != plainHeader);
    QVERIFY(!leavesHeaderTailPlain(path));
    // This time the name carries no parameters, so the driver has to recognise the legacy form by
    // itself from the password and the file.
    Connection c(path, "k");
    QVERIFY2(c.open(), qPrintable(c.db().lastError().text()));
    QCOMPARE(rowCount(c, "t"), 2);
}

void TestSQLiteCipherDriver::attachWithoutKeyUsesMainKey()
{
    const QString other = file("other.db");
    {
        Connection c(other, "shared-key");
        QVERIFY(c.open());
        QVERIFY(c.query().exec("create table o(v text)"));
        QVERIFY(c.query().exec("insert into o values('from other')"));
    }
    Connection c(file("main.db"), "shared-key");
    QVERIFY(c.open());
    QSqlQuery q = c.query();
    // The statement has no KEY clause, so the attached file can be read only if the main
    // connection's key is applied to it. Both files were given the same password for that reason.
    QVERIFY2(q.exec(QString("ATTACH '%1' AS b").arg(other)), qPrintable(q.lastError().text()));
    QVERIFY(q.exec("select v from b.o"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("from other"));
}

void TestSQLiteCipherDriver::connectOptionsIgnoreSpaces()
{
    const QString path = file("options.db");
    {
        Connection c(path, "k");
        QVERIFY(c.open());
        QVERIFY(c.query().exec("create table t(a)"));
    }
    {
        // Spaces stand at the ends, around the equals sign and around the semicolon. The refused
        // insert below shows that the read-only option was still recognised.
        Connection ro(path, "k", " QSQLITE_BUSY_TIMEOUT = 100 ; QSQLITE_OPEN_READONLY ");
        QVERIFY(ro.open());
        QCOMPARE(rowCount(ro, "t"), 0);
        QSqlQuery q = ro.query();
        QVERIFY(!q.exec("insert into t values(1)"));
        QCOMPARE(q.lastError().nativeErrorCode(), QString("8")); // read-only
    }
    // A writer holding the lock makes a second writer give up after its time-out.
    Connection holder(path, "k");
    QVERIFY(holder.open());
    // The query object is a temporary, but the transaction belongs to the connection and lasts
    // until the COMMIT below. An exclusive lock keeps readers out as well as writers.
    QVERIFY(holder.query().exec("BEGIN EXCLUSIVE"));
    Connection waiter(path, "k", "QSQLITE_BUSY_TIMEOUT=100");
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!waiter.open()); // even reading the schema waits for the lock
    // The lower bound sits a little under the 100 ms asked for, to allow for timer inaccuracy. The
    // upper bound shows that the wait ended by the time-out given and not after some much longer
    // one.
    QVERIFY(timer.elapsed() >= 90);
    QVERIFY(timer.elapsed() < 3000);
    QVERIFY(holder.query().exec("COMMIT"));
}

void TestSQLiteCipherDriver::unknownOrLowerCaseOptionsAreIgnored()
{
    const QString path = file("lower.db");
    // Four parts that must do nothing: a lower-case name, a time-out that is no number, an empty
    // part and an unknown name. The successful insert shows that the lower-case read-only option
    // had no effect.
    Connection c(path, "k", "qsqlite_open_readonly;QSQLITE_BUSY_TIMEOUT=abc;;NOT_AN_OPTION");
    QVERIFY(c.open());
    QVERIFY(c.query().exec("create table t(a)"));
    QVERIFY(c.query().exec("insert into t values(1)"));
}

void TestSQLiteCipherDriver::cannotOpenMissingFolder()
{
    // SQLite creates a missing file but not a missing folder. The failure therefore comes from
    // opening the file, before any key is tried, and has a driver text of its own.
    Connection c(file("no/such/folder/x.db"), "k");
    QVERIFY(!c.open());
    QCOMPARE(c.db().lastError().driverText(), QString("Error opening database"));
    QVERIFY(!c.db().lastError().databaseText().isEmpty());
    QVERIFY(c.db().isOpenError());
}

void TestSQLiteCipherDriver::prepareRejectsMultipleStatements()
{
    Connection c(file("stmt.db"), "k");
    QVERIFY(c.open());
    QSqlQuery q = c.query();
    QVERIFY(!q.prepare("create table a(x); create table b(y)"));
    QCOMPARE(q.lastError().driverText(), QString("Unable to execute multiple statements at a time"));
    // 21 is SQLITE_MISUSE. SQLite compiles one statement per call and hands back the rest of the
    // text, so anything but blanks after the first semicolon makes prepare fail.
    QCOMPARE(q.lastError().nativeErrorCode(), QString("21"));
    QCOMPARE(q.lastError().type(), QSqlError::StatementError);
    // Blanks and a line break after the semicolon do not count as a second statement.
    QVERIFY(q.prepare("create table a(x);  \n "));
    QVERIFY(q.exec());

    QVERIFY(!q.prepare("selec nothing"));
    QCOMPARE(q.lastError().driverText(), QString("Unable to execute statement"));
    QCOMPARE(q.lastError().nativeErrorCode(), QString("1"));
}

void TestSQLiteCipherDriver::bindingTable()
{
    Connection c(file("bind.db"), "k");
    QVERIFY(c.open());
    QSqlQuery q = c.query();

    // One bound value, the storage class SQLite should report for it, and its text form. A null
    // text means that the text form is not compared.
    struct Case
    {
        QVariant value;
        QString type;
        QString text;
    };
    // The storage class follows the QVariant type. 4000000000 is too large for a signed 32-bit
    // integer but fits in 64 bits, and 1 shifted by 40 is 1099511627776. The largest quint64 does
    // not fit in SQLite's signed 64-bit integer, so it is bound as text. Times and dates become
    // ISO text with milliseconds.
    const QList<Case> cases = {
        {QVariant(true), "integer", "1"},
        {QVariant(-5), "integer", "-5"},
        {QVariant(4000000000u), "integer", "4000000000"},
        {QVariant(qint64(1) << 40), "integer", "1099511627776"},
        {QVariant(2.5), "real", "2.5"},
        {QVariant(QString("it's \"text\"")), "text", "it's \"text\""},
        {QVariant(QByteArray("\x00\x01\x02", 3)), "blob", QString()},
        {QVariant(quint64(18446744073709551615ull)), "text", "18446744073709551615"},
        {QVariant(QTime(1, 2, 3, 4)), "text", "01:02:03.004"},
        {QVariant(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9, 10))), "text", "2020-05-06T07:08:09.010"},
        {QVariant(QDate(2020, 5, 6)), "text", "2020-05-06"},
        {QVariant(QVariant::String), "null", QString()},
    };
    for (const Case &entry : cases) {
        QVERIFY(q.prepare("select typeof(?), cast(? as text)"));
        // The statement has two placeholders, so the value is added twice: once for typeof and
        // once for the cast.
        q.addBindValue(entry.value);
        q.addBindValue(entry.value);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), entry.type);
        if (!entry.text.isNull())
            QCOMPARE(q.value(1).toString(), entry.text);
    }

    // Named placeholders reach the driver as positional ones.
    QVERIFY(q.prepare("select :b || :a"));
    // Bound in the opposite order to their places in the statement. Had the names been ignored,
    // the result would be AB.
    q.bindValue(":a", "A");
    q.bindValue(":b", "B");
    QVERIFY(q.exec());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("BA"));
}

void TestSQLiteCipherDriver::parameterCountMismatchAndNoQuery()
{
    Connection c(file("mismatch.db"), "k");
    QVERIFY(c.open());
    QVERIFY(c.query().exec("create table t(a, b, c)"));
    QSqlQuery q = c.query();
    QVERIFY(q.prepare("insert into t values(?, ?, ?)"));
    q.addBindValue(1);
    q.addBindValue(2);
    // Three placeholders but two values. The driver notices this by counting, before SQLite is
    // asked to run anything, so the error has neither database text nor native code.
    QVERIFY(!q.exec());
    QCOMPARE(q.lastError().driverText(), QString("Parameter count mismatch"));
    QVERIFY(q.lastError().databaseText().isEmpty());
    QVERIFY(q.lastError().nativeErrorCode().isEmpty());
    q.bindValue(0, 1);
    q.bindValue(1, 2);
    q.bindValue(2, 3);
    QVERIFY(q.exec()); // the statement was kept

    // A failed prepare leaves no statement behind. With no values bound the counts agree at 0 and
    // exec fails for want of a query; with one value bound the count check fails first.
    QSqlQuery broken = c.query();
    QVERIFY(!broken.prepare("no such statement"));
    QVERIFY(!broken.exec());
    QCOMPARE(broken.lastError().driverText(), QString("Unable to fetch row"));
    QCOMPARE(broken.lastError().databaseText(), QString("No query"));
    QCOMPARE(broken.lastError().type(), QSqlError::ConnectionError);
    broken.addBindValue(1);
    QVERIFY(!broken.exec());
    QCOMPARE(broken.lastError().driverText(), QString("Parameter count mismatch"));
}

void TestSQLiteCipherDriver::selectWithoutRowsDescribesColumns()
{
    Connection c(file("empty-select.db"), "k");
    QVERIFY(c.open());
    QVERIFY(c.query().exec("create table t(i integer, n numeric(10,2), s varchar(20), f float, "
                           "b blob, o boolean, d datetime, big bigint)"));
    QSqlQuery q = c.query();
    QVERIFY(q.exec("select * from t"));
    QVERIFY(q.isSelect());
    QVERIFY(q.isActive());
    const QSqlRecord rec = q.record();
    QCOMPARE(rec.count(), 8);
    // With no row to look at, the types come from the declared column types. The match is on the
    // type name: numeric(10,2) and float give Double, while datetime and bigint both end up as
    // String.
    const QList<QVariant::Type> types = {QVariant::Int,       QVariant::Double, QVariant::String,
                                         QVariant::Double,    QVariant::ByteArray, QVariant::Bool,
                                         QVariant::String,    QVariant::String};
    for (int i = 0; i < types.size(); ++i) {
        QCOMPARE(rec.field(i).type(), types.at(i));
        QCOMPARE(rec.field(i).typeID(), -1);
    }
    // -1 means that the size is unknown, in line with the missing QuerySize feature.
    QCOMPARE(q.size(), -1);
    QVERIFY(!q.next());

    // The alias comes back without the quotes written in the SQL.
    QVERIFY(q.exec("select 1 as \"quoted\""));
    QCOMPARE(q.record().fieldName(0), QString("quoted"));
}

void TestSQLiteCipherDriver::insertReportsChangesAndRowId()
{
    Connection c(file("insert.db"), "k");
    QVERIFY(c.open());
    QVERIFY(c.query().exec("create table t(id integer primary key, v text)"));
    QSqlQuery q = c.query();
    QVERIFY(q.exec("insert into t(v) values('a')"));
    QVERIFY(!q.isSelect());
    QCOMPARE(q.numRowsAffected(), 1);
    QCOMPARE(q.lastInsertId(), QVariant(qint64(1)));
    // An insert yields no columns, so the record is empty.
    QVERIFY(q.record().isEmpty());
    // One statement that adds two rows: both count as affected, and the last id is that of the
    // second, 3, after ids 1 and 2.
    QVERIFY(q.exec("insert into t(v) values('b'), ('c')"));
    QCOMPARE(q.numRowsAffected(), 2);
    QCOMPARE(q.lastInsertId().toLongLong(), qint64(3));
}

void TestSQLiteCipherDriver::storageClassesReadBack()
{
    Connection c(file("classes.db"), "k");
    QVERIFY(c.open());
    QVERIFY(c.query().exec("create table t(i integer, r real, s text, b blob, n text)"));
    QSqlQuery ins = c.query();
    QVERIFY(ins.prepare("insert into t values(?, ?, ?, ?, ?)"));
    ins.addBindValue(42);
    ins.addBindValue(7.75);
    ins.addBindValue(QString::fromUtf8("\xe4\xbd\xa0\xe5\xa5\xbd"));
    // The length 2 keeps the zero byte, at which a plain C string would end. The hex escape stops
    // before z, since z is no hex digit.
    ins.addBindValue(QByteArray("\x00z", 2));
    ins.addBindValue(QVariant(QVariant::String));
    QVERIFY(ins.exec());

    QSqlQuery q = c.query();
    QVERIFY(q.exec("select * from t"));
    QVERIFY(q.next());
    QCOMPARE(q.record().field(0).type(), QVariant::Int);
    // The field type follows the declaration and says Int, but the value itself arrives as a
    // 64-bit integer.
    QCOMPARE(q.value(0).userType(), int(QMetaType::LongLong));
    QCOMPARE(q.value(0).toLongLong(), qint64(42));
    QCOMPARE(q.value(1).userType(), int(QMetaType::Double));
    QCOMPARE(q.value(2).toString(), QString::fromUtf8("\xe4\xbd\xa0\xe5\xa5\xbd"));
    QCOMPARE(q.value(3).toByteArray(), QByteArray("\x00z", 2));
    QVERIFY(q.isNull(4));
    // A null value still carries the type of its column, so it is a null string and not an invalid
    // variant.
    QCOMPARE(q.value(4).userType(), int(QMetaType::QString));

    // Set before the next exec so that it applies to the rows read from then on. 7.75 is then
    // returned as an int, cut down to 7.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionInt32);
    QVERIFY(q.exec("select r from t"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).userType(), int(QMetaType::Int));
    QCOMPARE(q.value(0).toInt(), 7);
}

void TestSQLiteCipherDriver::failedStepCarriesSqliteCode()
{
    Connection c(file("constraint.db"), "k");
    QVERIFY(c.open());
    QVERIFY(c.query().exec("create table t(a unique)"));
    QVERIFY(c.query().exec("insert into t values(1)"));
    QSqlQuery q = c.query();
    // The statement compiles; the duplicate is found when exec runs its first step. That is why an
    // insert reports "Unable to fetch row". 19 is SQLITE_CONSTRAINT.
    QVERIFY(!q.exec("insert into t values(1)"));
    QCOMPARE(q.lastError().driverText(), QString("Unable to fetch row"));
    QCOMPARE(q.lastError().type(), QSqlError::ConnectionError);
    QCOMPARE(q.lastError().nativeErrorCode(), QString("19"));
    QVERIFY(q.lastError().databaseText().contains("UNIQUE"));
    QVERIFY(!q.isActive());
}

void TestSQLiteCipherDriver::transactions()
{
    Connection c(file("tx.db"), "k");
    QVERIFY(c.open());
    QVERIFY(c.query().exec("create table t(a)"));
    QVERIFY(c.db().transaction());
    QVERIFY(c.query().exec("insert into t values(1)"));
    QVERIFY(c.db().rollback());
    // A count of 0 and not 1 shows that the insert ran inside the transaction and was undone with
    // it.
    QCOMPARE(rowCount(c, "t"), 0);
    QVERIFY(c.db().transaction());
    QVERIFY(c.query().exec("insert into t values(1)"));
    QVERIFY(c.db().commit());
    QCOMPARE(rowCount(c, "t"), 1);

    // The transaction has already been committed, so SQLite refuses a second COMMIT and the driver
    // passes its message on.
    QVERIFY(!c.db().commit());
    QCOMPARE(c.db().lastError().driverText(), QString("Unable to commit transaction"));
    QCOMPARE(c.db().lastError().type(), QSqlError::TransactionError);
    QVERIFY(!c.db().lastError().databaseText().isEmpty());

    c.db().close();
    // Called on the driver directly, because a closed connection has to be refused by the driver
    // itself and not just by QSqlDatabase.
    QVERIFY(!c.db().driver()->beginTransaction());
}

void TestSQLiteCipherDriver::tablesRecordAndPrimaryIndex()
{
    Connection c(file("schema.db"), "k");
    QVERIFY(c.open());
    QVERIFY(c.query().exec("create table t(id integer primary key, name text not null default 'x', n int)"));
    QVERIFY(c.query().exec("create table u(k int primary key, v)"));
    QVERIFY(c.query().exec("create view w as select * from t"));
    QVERIFY(c.query().exec("create temp table tmp(a)"));

    // The comparison includes the order: names from the main schema come before those from the
    // temporary one, and sqlite_master is added at the end.
    QCOMPARE(c.db().tables(QSql::Tables), QStringList({"t", "u", "tmp"}));
    QCOMPARE(c.db().tables(QSql::Views), QStringList({"w"}));
    QCOMPARE(c.db().tables(QSql::SystemTables), QStringList({"sqlite_master"}));
    QCOMPARE(c.db().tables(QSql::AllTables), QStringList({"t", "u", "w", "tmp", "sqlite_master"}));

    // A bare name, a name with its schema and a quoted name must lead to the same table.
    for (const QString &name : {QString("t"), QString("main.t"), QString("\"t\"")}) {
        const QSqlRecord rec = c.db().record(name);
        QCOMPARE(rec.count(), 3);
        QCOMPARE(rec.field(0).name(), QString("id"));
        QVERIFY(rec.field(0).isAutoValue());
        QCOMPARE(rec.field(1).requiredStatus(), QSqlField::Required);
        // The default is the SQL text from the declaration, so the quotes around x belong to the
        // value.
        QCOMPARE(rec.field(1).defaultValue().toString(), QString("'x'"));
        QCOMPARE(rec.field(2).type(), QVariant::Int);
        const QSqlIndex index = c.db().primaryIndex(name);
        QCOMPARE(index.count(), 1);
        QCOMPARE(index.fieldName(0), QString("id"));
    }
    const QSqlIndex uIndex = c.db().primaryIndex("u");
    QCOMPARE(uIndex.count(), 1);
    QVERIFY(!uIndex.field(0).isAutoValue()); // "int" is no alias of the row id
    // Temporary tables live in the schema named temp, which is reachable through the same dotted
    // form.
    QVERIFY(c.db().record("temp.tmp").contains("a"));
    QVERIFY(c.db().record("nothing").isEmpty());

    c.db().close();
    QVERIFY(c.db().tables(QSql::AllTables).isEmpty());
    QVERIFY(c.db().record("t").isEmpty());
}

void TestSQLiteCipherDriver::escapeIdentifier_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "name" << "\"name\"";
    // A dot separates schema and name, so the two parts are quoted one by one.
    QTest::newRow("dotted") << "a.b" << "\"a\".\"b\"";
    // A quote inside the name is doubled, as SQL requires within a quoted identifier.
    QTest::newRow("inner quote") << "we\"ird" << "\"we\"\"ird\"";
    // A quote at either end, or an empty name, leaves the identifier unchanged.
    QTest::newRow("leading quote") << "\"abc" << "\"abc";
    QTest::newRow("trailing quote") << "abc\"" << "abc\"";
    QTest::newRow("empty") << "" << "";
}

void TestSQLiteCipherDriver::escapeIdentifier()
{
    QFETCH(QString, identifier);
    QFETCH(QString, escaped);
    // No connection is needed, as escaping works on the text alone. Field and table names must
    // give the same result.
    SQLiteCipherDriver driver;
    QCOMPARE(driver.escapeIdentifier(identifier, QSqlDriver::FieldName), escaped);
    QCOMPARE(driver.escapeIdentifier(identifier, QSqlDriver::TableName), escaped);
}

void TestSQLiteCipherDriver::features()
{
    SQLiteCipherDriver driver;
    const QList<QSqlDriver::DriverFeature> yes = {
        QSqlDriver::Transactions,  QSqlDriver::BLOB,           QSqlDriver::Unicode,
        QSqlDriver::PreparedQueries, QSqlDriver::PositionalPlaceholders, QSqlDriver::LastInsertId,
        QSqlDriver::SimpleLocking, QSqlDriver::LowPrecisionNumbers, QSqlDriver::FinishQuery};
    // Named placeholders are listed as missing although queries may use them: Qt rewrites them to
    // positional ones for a driver that lacks the feature.
    const QList<QSqlDriver::DriverFeature> no = {
        QSqlDriver::QuerySize,          QSqlDriver::NamedPlaceholders, QSqlDriver::BatchOperations,
        QSqlDriver::EventNotifications, QSqlDriver::MultipleResultSets, QSqlDriver::CancelQuery,
        QSqlDriver::DriverFeature(15)};
    for (auto feature : yes)
        QVERIFY2(driver.hasFeature(feature), qPrintable(QString::number(feature)));
    for (auto feature : no)
        QVERIFY2(!driver.hasFeature(feature), qPrintable(QString::number(feature)));
    // metaObject() gives this name only if the class has its own Q_OBJECT; without it the name of
    // the base class would appear.
    QCOMPARE(driver.metaObject()->className(), "SQLiteCipherDriver");
}

void TestSQLiteCipherDriver::handles()
{
    Connection c(file("handles.db"), "k");
    QVERIFY(c.open());
    const QVariant connection = c.db().driver()->handle();
    // Code that takes the native handle out of the variant relies on this type name, so it is
    // checked before the pointer is read.
    QCOMPARE(connection.typeName(), "sqlite3*");
    QVERIFY(*static_cast<void *const *>(connection.constData()) != nullptr);

    QSqlQuery q = c.query();
    QVERIFY(q.exec("select 1"));
    const QVariant statement = q.result()->handle();
    QCOMPARE(statement.typeName(), "sqlite3_stmt*");
    QVERIFY(*static_cast<void *const *>(statement.constData()) != nullptr);
}

void TestSQLiteCipherDriver::driverWrappingForeignHandleIsOpen()
{
    Connection c(file("foreign.db"), "k");
    QVERIFY(c.open());
    QVERIFY(c.query().exec("create table t(a)"));
    QVERIFY(c.query().exec("insert into t values(5)"));
    // The handle is borrowed: it still belongs to the driver behind c, which must outlive the
    // wrapper.
    auto *handle = *static_cast<sqlite3 *const *>(c.db().driver()->handle().constData());
    {
        SQLiteCipherDriver wrapper(handle);
        QVERIFY(wrapper.isOpen());
        QVERIFY(!wrapper.isOpenError());
        // The query takes ownership of the result. Being declared after the wrapper, it is
        // destroyed first, while the driver its result refers to still exists.
        QSqlQuery q(wrapper.createResult());
        QVERIFY(q.exec("insert into t values(6)"));
        QVERIFY(q.exec("select count(*) from t"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }
    // Deleting the wrapper left the borrowed connection open.
    QCOMPARE(rowCount(c, "t"), 2);
}

void TestSQLiteCipherDriver::closeKeepsFetchedRowsReadable()
{
    Connection c(file("close.db"), "k");
    QVERIFY(c.open());
    QVERIFY(c.query().exec("create table t(a)"));
    QVERIFY(c.query().exec("insert into t values(1), (2)"));
    QSqlQuery q = c.query();
    QVERIFY(q.exec("select a from t"));
    // Both rows have to be fetched before the close, since afterwards the result can serve only
    // what it has already stored.
    QVERIFY(q.next());
    QVERIFY(q.next());
    c.db().close();
    QVERIFY(!c.db().isOpen());
    QCOMPARE(q.value(0).toInt(), 2);
    QVERIFY(q.previous());
    QCOMPARE(q.value(0).toInt(), 1);
    // The connection keeps its file name and password, so it can be opened again without setting
    // them anew.
    QVERIFY(c.open());
    QVERIFY(q.exec("select count(*) from t")); // a result made before the close works again
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
}

void TestSQLiteCipherDriver::livesBesideQtsOwnSqlite()
{
    if (!QSqlDatabase::isDriverAvailable("QSQLITE"))
        QFAIL("Qt's QSQLITE plugin is missing (scripts/install-deps.sh installs it)");

    const QString keyed = file("ours.db");
    const QString plain = file("theirs.db");
    // Both connections stay open side by side, one for each SQLite library in the process, so a
    // mix-up between the two would show in the row counts.
    Connection ours(keyed, "k");
    QVERIFY(ours.open());
    QVERIFY(ours.query().exec("create table t(a)"));
    Connection theirs(plain, QString(), QString(), "QSQLITE");
    QVERIFY(theirs.open());
    QVERIFY(theirs.query().exec("create table p(a)"));
    QVERIFY(theirs.query().exec("insert into p values(1)"));
    QCOMPARE(rowCount(theirs, "p"), 1);
    QCOMPARE(rowCount(ours, "t"), 0);

    // Qt's own SQLite has no codec. Opening the keyed file succeeds because nothing is read yet,
    // and the first query fails, which rowCount reports as -1.
    Connection peek(keyed, QString(), QString(), "QSQLITE");
    QVERIFY(peek.open());
    QCOMPARE(rowCount(peek, "t"), -1);

    // None of the codec's SQLite is visible outside the library.
    QProcess nm;
    // nm lists the symbols in the library's dynamic table, restricted to those it defines; symbols
    // it merely uses from elsewhere do not appear.
    nm.start("nm", {"-D", "--defined-only", QString(TEST_PROGRAMS_DIR) + "/libDevod.so"});
    QVERIFY(nm.waitForFinished(TestWaits::programShown));
    QCOMPARE(nm.exitCode(), 0);
    const QByteArray symbols = nm.readAllStandardOutput();
    // A name that must be present, so that an empty or wrong listing does not pass the check
    // below.
    QVERIFY(symbols.contains("SQLiteCipherDriver"));
    // The white space in front ties the match to the start of a symbol name. Mangled C++ names
    // that merely contain sqlite3 further in, such as those of functions taking a sqlite3 pointer,
    // do not match.
    QRegularExpression exported("\\s(sqlite3|sqlite3mc|argon2)\\w*\\n");
    QVERIFY2(!exported.match(QString::fromLatin1(symbols)).hasMatch(),
             qPrintable(exported.match(QString::fromLatin1(symbols)).captured(0)));
}

// Runs the private slots with a QCoreApplication and no GUI. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSQLiteCipherDriver)
#include "tst_sqlitecipherdriver.moc"
