/*
 * Checks ConfigDBManager through its own calls and by looking directly into the Config.db file it
 * keeps in the working folder. RawDb opens a second connection with the key, while
 * configPlainShell() runs the sqlite3 program, which knows no key: it creates older plain files
 * and shows that an enciphered one cannot be read. Order matters in the tests: first the
 * TempAppFolder, then settings, plain files and bus spies, then the manager, whose construction
 * opens, enciphers and repairs the file, and then RawDb.
 */
#include "storage/ConfigDBManager.h"
#include "storage/DatabaseHelpers.h"

#include "config/RodeConfig.h"
#include "BusSpy.h"
#include "bus/MessageCenter.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QtTest>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

namespace {
// A second connection to the manager's file, for looking behind its back.
class RawDb
{
public:
    // The default argument is evaluated at each call, so it follows the key that the settings give
    // at that moment.
    explicit RawDb(const QString &password = getDatabasePassword())
    {
        // The connection name is fixed, so only one RawDb may exist at a time.
        m_db = QSqlDatabase::addDatabase("VORNSQLCIPHER", "raw");
        m_db.setDatabaseName(QDir::current().filePath("Config.db"));
        m_db.setPassword(password);
        m_ok = m_db.open();
    }
    ~RawDb()
    {
        m_db.close();
        // removeDatabase() wants no QSqlDatabase object left that refers to the connection, so the
        // member is emptied first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase("raw");
    }
    bool ok() const { return m_ok; }
    QSqlDatabase &db() { return m_db; }
    // First row of a statement, values joined by "|" (NULL as "NULL").
    QString row(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql) || !q.next())
            return "<none>";
        QStringList values;
        // NULL is written out because toString() would turn it into an empty string, and several
        // tests depend on the difference.
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QString("NULL") : q.value(i).toString());
        return values.join('|');
    }
    bool exec(const QString &sql) { return QSqlQuery(m_db).exec(sql); }

private:
    QSqlDatabase m_db;
    bool m_ok = false;
};

// Succeeds only if sqlite3 ends normally with exit code 0. On an enciphered file the query fails,
// and the tests take that as the sign that the file is not plain. False also covers a program that
// did not start or finish in time.
bool configPlainShell(const QString &sql, QByteArray *output = nullptr)
{
    QProcess shell;
    shell.start("sqlite3", {"-batch", "Config.db", sql});
    if (!shell.waitForFinished(TestWaits::programShown))
        return false;
    if (output)
        *output = shell.readAllStandardOutput().trimmed();
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

QStringList names(const QList<LoginHistoryInfo> &list)
{
    QStringList out;
    for (const auto &entry : list)
        out << entry.username;
    return out;
}

// The fixed values here are compared field by field in messages(), so the two must be changed
// together.
MsgInfo message(const QString &id, const QString &title, bool read = false)
{
    MsgInfo msg;
    msg.newsid = id;
    msg.title = title;
    msg.body = "body of " + id;
    msg.linkurl = "http://127.0.0.1/" + id;
    msg.datetime = "2024-01-02 03:04:05";
    msg.enddate = "2024-12-31";
    msg.showTimes = 3;
    msg.hasShown = 1;
    msg.hasRead = read;
    msg.status = true;
    msg.displaytime = 15;
    return msg;
}

using AddFn = bool (ConfigDBManager::*)(QString, QString);
using RemoveFn = bool (ConfigDBManager::*)(QString);
using ClearFn = bool (ConfigDBManager::*)();
using ListFn = QList<LoginHistoryInfo> (ConfigDBManager::*)();
} // namespace

// QFETCH and addColumn() need these pointer types known to the meta-type system; the macro has to
// stand at global scope, outside the namespace.
Q_DECLARE_METATYPE(AddFn)
Q_DECLARE_METATYPE(RemoveFn)
Q_DECLARE_METATYPE(ClearFn)
Q_DECLARE_METATYPE(ListFn)

class TestConfigDBManager : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { MessageCenter::release(); }

    void newFileIsEncipheredWithTablesAndSeedRows();
    void plainOlderFileIsEncipheredAndRepaired();
    void emptyCurrentChildGetsSeedRowWithSaveFalse();
    void keyComesFromTheSettings();
    void wrongKeyPostsInitErrorAndEverythingFails();
    void singletonAndMetaTypeName();

    void historyLength();
    void history_data();
    void history();
    void quotesAndPlaceholdersInNamesAreData();
    void currentAccounts();
    void currentUserWithoutRow();

    void messages();
    void adbCommands();
    void fetchAllRowsReadsEveryBatch();
};

void TestConfigDBManager::newFileIsEncipheredWithTablesAndSeedRows()
{
    TempAppFolder folder;
    // The spy must exist before the manager, because an opening error is posted while the manager
    // is being constructed.
    BusSpy spy({"DATABASE_INIT_ERROR"});
    ConfigDBManager manager;
    QCOMPARE(spy.count("DATABASE_INIT_ERROR"), 0);
    QVERIFY(QFile::exists(QDir(folder.workingPath()).filePath("Config.db")));
    QVERIFY(!QFile::exists(folder.filePath("Config.db")));

    QFile file("Config.db");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A plain SQLite file starts with these 16 bytes, the closing zero included, hence the
    // explicit length.
    QVERIFY(file.read(16) != QByteArray("SQLite format 3\0", 16));
    QVERIFY(!configPlainShell("select count(*) from sqlite_master;"));

    RawDb raw;
    QVERIFY(raw.ok());
    const QStringList tables = raw.db().tables();
    for (const char *name : {"loginInfo", "currentUser", "childLoginInfo", "currentChild", "msgbox", "adbCommands"})
        QVERIFY2(tables.contains(name), name);
    QCOMPARE(raw.row("select name from sqlite_master where type='index' and tbl_name='msgbox'"),
             QString("msgbox_newsid_userName"));
    // Reads as one row with a NULL phone number, three empty texts and save = 1. SQLite allows
    // plain columns beside count(*), and with a single row their values are unambiguous.
    QCOMPARE(raw.row("select count(*), phonenum, username, password, token, save from currentUser"),
             QString("1|NULL||||1"));
    QCOMPARE(raw.row("select count(*), username, password, token, save, childuuid from currentChild"),
             QString("1||||1|NULL"));

    // The variables start as "x" so that the checks prove they were written; the NULL phone number
    // arrives as an empty string.
    QString phone = "x", name = "x", password = "x", token = "x";
    bool save = false;
    QVERIFY(manager.getCurrentUserInfo(&phone, &name, &password, &token, &save));
    QVERIFY(phone.isEmpty() && name.isEmpty() && password.isEmpty() && token.isEmpty());
    QVERIFY(save);
    // Each output pointer may be null when the caller does not want that value.
    QVERIFY(manager.getCurrentUserInfo(nullptr, nullptr, nullptr, nullptr, nullptr));
    QString childId = "x";
    QVERIFY(manager.getCurrentChildInfo(nullptr, &childId, nullptr, nullptr, &save));
    QVERIFY(childId.isEmpty());
    QVERIFY(save);
}

void TestConfigDBManager::plainOlderFileIsEncipheredAndRepaired()
{
    TempAppFolder folder;
    // Builds a plain file with several gaps: childLoginInfo in capitals, currentUser without a
    // row, currentChild without the childuuid column, and no msgbox or adbCommands table.
    QVERIFY(configPlainShell("create table loginInfo(username TEXT, password TEXT, logintime TEXT);"
                       "insert into loginInfo values('old', 'pw', '1000');"
                       "create table CHILDLOGININFO(username TEXT, password TEXT, logintime TEXT);"
                       "create table currentUser(phonenum TEXT, username TEXT, password TEXT, token TEXT, save boolean);"
                       "create table currentChild(username TEXT, password TEXT, token TEXT, save boolean);"
                       "insert into currentChild values('kid', 'kpw', 'ktok', 1);"));

    BusSpy spy({"DATABASE_INIT_ERROR"});
    ConfigDBManager manager;
    QVERIFY2(spy.count("DATABASE_INIT_ERROR") == 0, qPrintable(spy.lastPayload("DATABASE_INIT_ERROR").toString()));
    QVERIFY(!configPlainShell("select count(*) from sqlite_master;"));

    // The row written in plain form survives the enciphering, and its text time '1000' is read as
    // a number.
    const auto history = manager.getUserHistoryList();
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().username, QString("old"));
    QCOMPARE(history.first().logintime, qint64(1000));

    QString name, childId = "x", token;
    QVERIFY(manager.getCurrentChildInfo(&name, &childId, nullptr, &token, nullptr));
    QCOMPARE(name, QString("kid"));
    QCOMPARE(token, QString("ktok"));
    // The column added to the old table is NULL for the existing row and is handed out as an empty
    // string.
    QVERIFY(childId.isEmpty());

    RawDb raw;
    QCOMPARE(raw.row("select count(*), childuuid from currentChild"), QString("1|NULL"));
    // SQLite compares table names without regard to case, so the table in capitals counts as
    // present and is not joined by a second one.
    QCOMPARE(raw.row("select count(*) from sqlite_master where lower(name) = 'childlogininfo'"), QString("1"));
    QCOMPARE(raw.row("select count(*) from currentUser"), QString("0")); // an existing empty table stays empty
    QVERIFY(raw.db().tables().contains("msgbox"));
    QVERIFY(raw.db().tables().contains("adbCommands"));

    QVERIFY(manager.addChildInfo("c1", "p1"));
    QCOMPARE(names(manager.getChildHistoryList()), QStringList({"c1"}));
}

void TestConfigDBManager::emptyCurrentChildGetsSeedRowWithSaveFalse()
{
    TempAppFolder folder;
    // The table exists but has neither a row nor the childuuid column. It gets both, with save =
    // 0, whereas the seed row of a newly made table has save = 1. An existing empty currentUser
    // gets no row at all.
    QVERIFY(configPlainShell("create table currentChild(username TEXT, password TEXT, token TEXT, save boolean);"));
    ConfigDBManager manager;
    RawDb raw;
    QCOMPARE(raw.row("select count(*), username, save, childuuid from currentChild"), QString("1||0|NULL"));
}

void TestConfigDBManager::keyComesFromTheSettings()
{
    TempAppFolder folder;
    const QString builtIn = getDatabasePassword();
    QCOMPARE(builtIn.size(), 24);
    // Printable characters without the space, codes 33 to 126.
    for (QChar c : builtIn)
        QVERIFY(c.unicode() > 32 && c.unicode() < 127);

    RodeConfig::getInstance()->setRodeConfig("security", "database_password", "");
    QCOMPARE(getDatabasePassword(), builtIn); // an empty key would store the file plain

    RodeConfig::getInstance()->setRodeConfig("security", "database_password", "site-specific key");
    QCOMPARE(getDatabasePassword(), QString("site-specific key"));
    {
        // The scope destroys the first manager, so its connection is gone before the file is
        // opened again.
        BusSpy spy({"DATABASE_INIT_ERROR"});
        ConfigDBManager manager;
        QCOMPARE(spy.count("DATABASE_INIT_ERROR"), 0);
        QVERIFY(manager.addUserInfo("u", "p"));
    }
    RawDb withSetting("site-specific key");
    // Opening with the configured key and reading the row back shows that the setting was really
    // used for the file.
    QVERIFY(withSetting.ok());
    QCOMPARE(withSetting.row("select username from loginInfo"), QString("u"));
}

void TestConfigDBManager::wrongKeyPostsInitErrorAndEverythingFails()
{
    TempAppFolder folder;
    // The file is first made under another key. Removing the setting afterwards sends the next
    // manager back to the built-in key, which does not fit.
    RodeConfig::getInstance()->setRodeConfig("security", "database_password", "the other key");
    {
        ConfigDBManager manager;
        QVERIFY(manager.addUserInfo("u", "p"));
        QVERIFY(manager.addAdbRecord("t", "c", nullptr));
    }
    RodeConfig::getInstance()->removeRodeConfig("security", "database_password");
    QFile file("Config.db");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared again at the end: a manager that cannot open the file must not rewrite, replace or
    // repair it.
    const QByteArray before = file.readAll();
    file.close();

    BusSpy spy({"DATABASE_INIT_ERROR"});
    ConfigDBManager manager;
    QCOMPARE(spy.count("DATABASE_INIT_ERROR"), 1);
    const QString tip = spy.lastPayload("DATABASE_INIT_ERROR").toString();
    QVERIFY2(tip.contains("Invalid password"), qPrintable(tip));

    QLoggingCategory *log = QLoggingCategory::defaultCategory();
    const bool debugWasOn = log->isDebugEnabled();
    // With debug output switched off the message would never be issued, and ignoreMessage() fails
    // a test whose expected message does not come. The earlier state is put back afterwards.
    log->setEnabled(QtDebugMsg, true);
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression(QRegularExpression::anchoredPattern("addAdbRecord error: \".*\"")));
    // The value -7 would show any write to the output; a failed insert leaves the caller's id as
    // it was.
    qint64 id = -7;
    QVERIFY(!manager.addAdbRecord("t", "c", &id));
    QCOMPARE(id, qint64(-7));
    log->setEnabled(QtDebugMsg, debugWasOn);

    QVERIFY(!manager.addUserInfo("u", "p"));
    QVERIFY(manager.getUserHistoryList().isEmpty());
    QVERIFY(manager.getChildHistoryList().isEmpty());
    QVERIFY(!manager.clearUserHistory());
    // Single outputs keep their value when a call fails.
    QString phone = "kept";
    QVERIFY(!manager.getCurrentUserInfo(&phone, nullptr, nullptr, nullptr, nullptr));
    QCOMPARE(phone, QString("kept"));
    QVERIFY(!manager.updateCurrentChildInfo("a", "b", "c", "d", true));
    QVERIFY(!manager.updateMsg(message("1", "t"), "u"));
    // Lists follow another rule than single outputs: they are emptied even when the call fails, so
    // no stale entries remain.
    QList<MsgInfo> msgs{message("x", "y")};
    manager.getLocalMsgInfo(msgs, "u");
    QVERIFY(msgs.isEmpty());
    QList<AdbRecordInfo> commands{AdbRecordInfo()};
    QVERIFY(!manager.getAdbCommands(commands));
    QVERIFY(commands.isEmpty());

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestConfigDBManager::singletonAndMetaTypeName()
{
    TempAppFolder folder;
    // Managers constructed directly, as in the other tests, must not set this pointer; only
    // getConfigManager() is expected to.
    QVERIFY(ConfigDBManager::m_pDbManager == nullptr);
    ConfigDBManager *manager = ConfigDBManager::getConfigManager();
    QVERIFY(manager);
    QCOMPARE(ConfigDBManager::getConfigManager(), manager);
    QCOMPARE(ConfigDBManager::m_pDbManager, manager);
    // The type is registered under "LoginInfo", not under its C++ name, so lookups by name must
    // use that spelling.
    QCOMPARE(QMetaType::type("LoginInfo"), qMetaTypeId<LoginHistoryInfo>());
    delete manager;
    // Deleting the manager resets the shared pointer, so it does not dangle.
    QVERIFY(ConfigDBManager::m_pDbManager == nullptr);
}

void TestConfigDBManager::historyLength()
{
    TempAppFolder folder;
    // The setting is held between 5 and 10: 3 becomes 5, 7 stays, 12 becomes 10, and a text that
    // is no number gives 5. The unset case must come first, because a value set in one round is
    // still there in the next.
    const QList<QPair<QVariant, int>> cases = {
        {QVariant(), 5}, {QVariant(3), 5}, {QVariant(7), 7}, {QVariant(10), 10}, {QVariant(12), 10},
        {QVariant("many"), 5},
    };
    for (const auto &entry : cases) {
        if (entry.first.isValid())
            RodeConfig::getInstance()->setRodeConfig("debug", "max_saved_account", entry.first);
        // The length is read when the manager is made.
        ConfigDBManager manager;
        RawDb raw;
        // All rounds share one file, so the rows of the round before are removed.
        QVERIFY(raw.exec("delete from loginInfo"));
        // One transaction replaces eleven separate commits.
        QVERIFY(raw.db().transaction());
        // Eleven rows are one more than the largest limit, so each case has something to cut.
        for (int i = 0; i < 11; ++i)
            QVERIFY(raw.exec(QString("insert into loginInfo values('user%1', 'pw', '%1')").arg(1000 + i)));
        QVERIFY(raw.db().commit());
        QCOMPARE(manager.getUserHistoryList().size(), entry.second);
        // Listing also trims: the rows beyond the limit have gone from the table, not just from
        // the result.
        QCOMPARE(raw.row("select count(*) from loginInfo").toInt(), entry.second);
    }
}

void TestConfigDBManager::history_data()
{
    // Main and child accounts must behave alike, so one test body runs for both, with the table
    // name and the four member functions taken from the row.
    QTest::addColumn<QString>("table");
    QTest::addColumn<AddFn>("add");
    QTest::addColumn<RemoveFn>("remove");
    QTest::addColumn<ClearFn>("clear");
    QTest::addColumn<ListFn>("list");
    QTest::newRow("main accounts") << "loginInfo" << &ConfigDBManager::addUserInfo << &ConfigDBManager::removeUserInfo
                                   << &ConfigDBManager::clearUserHistory << &ConfigDBManager::getUserHistoryList;
    QTest::newRow("child accounts") << "childLoginInfo" << &ConfigDBManager::addChildInfo
                                    << &ConfigDBManager::removeChildInfo << &ConfigDBManager::clearChildHistory
                                    << &ConfigDBManager::getChildHistoryList;
}

void TestConfigDBManager::history()
{
    QFETCH(QString, table);
    QFETCH(AddFn, add);
    QFETCH(RemoveFn, remove);
    QFETCH(ClearFn, clear);
    QFETCH(ListFn, list);
    TempAppFolder folder;
    ConfigDBManager manager;
    RawDb raw;
    // Sets the login time by hand, since entries added in quick succession could share one clock
    // value and leave the order open. The table name cannot be bound as a value, so it is put into
    // the text; time and name are bound.
    const auto setTime = [&](const QString &name, const QString &time) {
        QSqlQuery q(raw.db());
        q.prepare(QString("update %1 set logintime = ? where username = ?").arg(table));
        q.addBindValue(time);
        q.addBindValue(name);
        return q.exec();
    };

    // The same name twice keeps one row, with the later password and time.
    QVERIFY((manager.*add)("same", "first"));
    // The old time makes the refresh visible: after the second add it must lie within 60000 ms of
    // now.
    QVERIFY(setTime("same", "1"));
    QVERIFY((manager.*add)("same", "second"));
    QCOMPARE(raw.row(QString("select count(*), password from %1").arg(table)), QString("1|second"));
    const auto once = (manager.*list)();
    QCOMPARE(once.size(), 1);
    QCOMPARE(once.first().password, QString("second"));
    QVERIFY(qAbs(once.first().logintime - QDateTime::currentMSecsSinceEpoch()) < 60000);

    // Six names: the oldest goes, from the table too; a time that is no
    // number counts as 0 and goes first.
    QVERIFY((manager.*clear)());
    // Six names are one more than the default limit of 5. They get the times 1001 to 1006, so the
    // newest, n6, leads the list.
    for (int i = 1; i <= 6; ++i) {
        QVERIFY((manager.*add)(QString("n%1").arg(i), "pw"));
        QVERIFY(setTime(QString("n%1").arg(i), QString::number(1000 + i)));
    }
    // n4 would rank third by its number 1004. Counted as 0 it comes last and is the one dropped,
    // while n1 stays.
    QVERIFY(setTime("n4", "yesterday"));
    const QStringList expected = {"n6", "n5", "n3", "n2", "n1"};
    QCOMPARE(names((manager.*list)()), expected);
    QCOMPARE(raw.row(QString("select count(*) from %1 where username = 'n4'").arg(table)), QString("0"));
    QCOMPARE(names((manager.*list)()), expected);

    // Removing an unknown name succeeds and changes nothing, and clearing an empty table, further
    // down, also returns true.
    QVERIFY((manager.*remove)("nobody"));
    QCOMPARE((manager.*list)().size(), 5);
    QVERIFY((manager.*remove)("n5"));
    QCOMPARE(names((manager.*list)()), QStringList({"n6", "n3", "n2", "n1"}));

    QVERIFY((manager.*clear)());
    QVERIFY((manager.*list)().isEmpty());
    QVERIFY((manager.*clear)());
}

void TestConfigDBManager::quotesAndPlaceholdersInNamesAreData()
{
    TempAppFolder folder;
    ConfigDBManager manager;
    // Pasted into an SQL condition, this name would match every row, and the second add would
    // overwrite the password of "victim" too. Bound as a value it matches its own row alone.
    const QString name = "o'brien' or '1'='1";
    QVERIFY(manager.addUserInfo("victim", "secret"));
    // The %3 and %4 would be replaced if the statement were put together with QString::arg(), so
    // they must come back unchanged.
    QVERIFY(manager.addUserInfo(name, "pa'ss %3 %4"));
    QVERIFY(manager.addUserInfo(name, "pa'ss %3 %4 again"));
    const auto history = manager.getUserHistoryList();
    QCOMPARE(history.size(), 2);
    for (const auto &entry : history) {
        if (entry.username == name)
            QCOMPARE(entry.password, QString("pa'ss %3 %4 again"));
        else
            QCOMPARE(entry.password, QString("secret"));
    }
    QVERIFY(manager.addChildInfo(name, "x'"));
    QCOMPARE(manager.getChildHistoryList().first().username, name);

    QVERIFY(manager.updateMsg(message("m1", "for o'brien"), name));
    QVERIFY(manager.updateMsg(message("m2", "for someone else"), "victim"));
    QList<MsgInfo> msgs;
    // The user name is also a filter when reading, so the message of "victim" must not appear.
    manager.getLocalMsgInfo(msgs, name);
    QCOMPARE(msgs.size(), 1);
    QCOMPARE(msgs.first().title, QString("for o'brien"));
}

void TestConfigDBManager::currentAccounts()
{
    TempAppFolder folder;
    ConfigDBManager manager;
    // Overwrites the seed row made with the file instead of adding one; the counts at the end stay
    // at 1.
    QVERIFY(manager.updateCurrentUserInfo("13800000000", "main", "user-token", "access-token", false));
    QString phone, name, password, token;
    // save starts as the opposite of what is expected, here and for the child account below, so a
    // missing write would show.
    bool save = true;
    QVERIFY(manager.getCurrentUserInfo(&phone, &name, &password, &token, &save));
    QCOMPARE(QStringList({phone, name, password, token}),
             QStringList({"13800000000", "main", "user-token", "access-token"}));
    QVERIFY(!save);

    QVERIFY(manager.updateCurrentChildInfo("child", "child-uuid", "cpw", "ctok", true));
    QString childId;
    save = false;
    QVERIFY(manager.getCurrentChildInfo(&name, &childId, &password, &token, &save));
    QCOMPARE(QStringList({name, childId, password, token}), QStringList({"child", "child-uuid", "cpw", "ctok"}));
    QVERIFY(save);

    RawDb raw;
    QCOMPARE(raw.row("select count(*) from currentUser"), QString("1"));
    QCOMPARE(raw.row("select count(*) from currentChild"), QString("1"));
}

void TestConfigDBManager::currentUserWithoutRow()
{
    TempAppFolder folder;
    QVERIFY(configPlainShell("create table currentUser(phonenum TEXT, username TEXT, password TEXT, token TEXT, save boolean);"));
    ConfigDBManager manager;
    // The update finds no row to change and still returns true, because success means that the
    // statement ran. Nothing was stored, so the read below returns false and leaves its output
    // alone.
    QVERIFY(manager.updateCurrentUserInfo("1", "2", "3", "4", true));
    QString name = "untouched";
    QVERIFY(!manager.getCurrentUserInfo(nullptr, &name, nullptr, nullptr, nullptr));
    QCOMPARE(name, QString("untouched"));
}

void TestConfigDBManager::messages()
{
    TempAppFolder folder;
    ConfigDBManager manager;
    // A message is identified by its id together with the user: the second "n1" for alice replaces
    // the first, while bob gets a row of his own.
    QVERIFY(manager.updateMsg(message("n1", "first"), "alice"));
    QVERIFY(manager.updateMsg(message("n1", "second"), "alice"));
    QVERIFY(manager.updateMsg(message("n1", "for bob"), "bob"));
    QVERIFY(manager.updateMsg(message("n2", "other"), "alice"));

    // The stale entry shows that the list is emptied before it is filled.
    QList<MsgInfo> list{message("stale", "stale")};
    manager.getLocalMsgInfo(list, "alice");
    QCOMPARE(list.size(), 2);
    // The order of the rows is not promised, so the message is looked up by its id.
    const MsgInfo n1 = list.at(0).newsid == "n1" ? list.at(0) : list.at(1);
    QCOMPARE(n1.title, QString("second"));
    QCOMPARE(n1.body, QString("body of n1"));
    QCOMPARE(n1.linkurl, QString("http://127.0.0.1/n1"));
    QCOMPARE(n1.datetime, QString("2024-01-02 03:04:05"));
    QCOMPARE(n1.enddate, QString("2024-12-31"));
    QCOMPARE(n1.showTimes, 3);
    QCOMPARE(n1.hasShown, 1);
    QCOMPARE(n1.displaytime, 15);
    QVERIFY(!n1.hasRead && !n1.isDeleted && n1.status);

    QVERIFY(manager.setMsgRead("n1", "alice"));
    QVERIFY(manager.setDelMsgFlag("n2", "alice"));
    // Marking a message that does not exist, or one of an unknown user, returns true and touches
    // no row.
    QVERIFY(manager.setMsgRead("missing", "alice"));
    QVERIFY(manager.setDelMsgFlag("n1", "nobody"));
    manager.getLocalMsgInfo(list, "alice");
    QCOMPARE(list.size(), 2); // deleted messages are returned too
    for (const MsgInfo &msg : list) {
        QCOMPARE(msg.hasRead, msg.newsid == "n1");
        QCOMPARE(msg.isDeleted, msg.newsid == "n2");
    }
    // Alice's read mark must not reach bob's copy of the same message.
    manager.getLocalMsgInfo(list, "bob");
    QCOMPARE(list.size(), 1);
    QVERIFY(!list.first().hasRead);

    // Replacing a message takes the marks the caller hands in.
    QVERIFY(manager.updateMsg(message("n1", "again", false), "alice"));
    manager.getLocalMsgInfo(list, "alice");
    for (const MsgInfo &msg : list) {
        if (msg.newsid == "n1")
            QVERIFY(!msg.hasRead);
    }

    RawDb raw;
    // The column holds an empty text; row() would have printed "NULL" for a missing value.
    QCOMPARE(raw.row("select reserved from msgbox limit 1"), QString(""));
    manager.getLocalMsgInfo(list, "nobody");
    QVERIFY(list.isEmpty());
}

void TestConfigDBManager::adbCommands()
{
    TempAppFolder folder;
    ConfigDBManager manager;
    QList<AdbRecordInfo> list{AdbRecordInfo()};
    QVERIFY(manager.getAdbCommands(list));
    QVERIFY(list.isEmpty());

    QList<qint64> ids;
    for (int i = 0; i < 3; ++i) {
        qint64 id = 0;
        QVERIFY(manager.addAdbRecord(QString("title %1").arg(i), QString("shell echo %1").arg(i), &id));
        ids << id;
    }
    QCOMPARE(ids, QList<qint64>({1, 2, 3}));
    // The id pointer may be null. This row takes the number 4.
    QVERIFY(manager.addAdbRecord("no id wanted", "x", nullptr));
    QVERIFY(manager.removeAdbRecord(4));
    // The two highest ids, 4 and 3, are now gone, yet the next row gets 5: a number once given is
    // not used again, so an old id cannot come to mean another command.
    QVERIFY(manager.removeAdbRecord(3));
    qint64 id = 0;
    QVERIFY(manager.addAdbRecord("next", "getprop", &id));
    QCOMPARE(id, qint64(5));

    QVERIFY(manager.updateAdbRecord({2, "renamed", "reboot"}));
    // Updating an unknown id returns true and adds nothing: the rows left are 1, 2 and 5.
    QVERIFY(manager.updateAdbRecord({99, "nothing", "here"}));
    QVERIFY(manager.getAdbCommands(list));
    QCOMPARE(list.size(), 3);
    for (const AdbRecordInfo &record : list) {
        if (record.id == 2)
            QCOMPARE(record.title + "|" + record.content, QString("renamed|reboot"));
    }

    QVERIFY(manager.clearAdbTable());
    QVERIFY(manager.getAdbCommands(list));
    QVERIFY(list.isEmpty());
    QVERIFY(manager.addAdbRecord("fresh", "ls", &id));
    // Clearing the table also restarts the numbering, so ids kept from before the clear may be
    // given out again.
    QCOMPARE(id, qint64(1));
}

void TestConfigDBManager::fetchAllRowsReadsEveryBatch()
{
    TempAppFolder folder;
    ConfigDBManager manager;
    RawDb raw;
    QVERIFY(raw.db().transaction());
    QSqlQuery insert(raw.db());
    QVERIFY(insert.prepare("insert into adbCommands(title, content) values(?, ?)"));
    // QSqlTableModel loads rows in batches of 255 when the driver does not report a result's size.
    // 600 rows therefore need more than one further fetch: 255, 510, 600.
    for (int i = 0; i < 600; ++i) {
        insert.bindValue(0, QString("t%1").arg(i));
        insert.bindValue(1, QString("c%1").arg(i));
        QVERIFY(insert.exec());
    }
    QVERIFY(raw.db().commit());

    QSqlTableModel model(nullptr, raw.db());
    model.setTable("adbCommands");
    QVERIFY(model.select());
    // Makes sure that select() has not loaded everything already, or the call below would prove
    // nothing.
    QVERIFY(model.canFetchMore());
    fetchAllRows(&model);
    QCOMPARE(model.rowCount(), 600);
    // Row 599 is in the last batch. Column 0 is the id, 1 the title and 2 the content.
    QCOMPARE(model.data(model.index(599, 1)).toString(), QString("t599"));
    QCOMPARE(model.data(model.index(0, 2)).toString(), QString("c0"));
    // A null model is accepted here and by the manager's fetchMoreRec().
    fetchAllRows(nullptr);
    manager.fetchMoreRec(nullptr);
}

QTEST_GUILESS_MAIN(TestConfigDBManager)
#include "tst_configdbmanager.moc"
