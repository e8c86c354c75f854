/*
 * Keeps the login histories, current accounts, messages and ADB commands in one enciphered SQLite
 * file and reads them back as plain structs. The constructor registers the cipher driver, lets
 * initDb() open the file and add missing tables, and then builds a table model per table. The
 * public methods run SQL statements of their own and take from a model its connection and table
 * name. The history methods for users and children share private helpers that differ in the model
 * passed in. The driver must be registered before initDb(), and the tables must exist before the
 * models read their columns.
 */
#include "storage/ConfigDBManager.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "storage/DatabaseHelpers.h"
#include "storage/SQLiteCipherDriver.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriverCreator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

#include <algorithm>

// Set by getConfigManager() and cleared by the destructor of the instance it points to, so that a
// later call builds a new one.
ConfigDBManager *ConfigDBManager::m_pDbManager = nullptr;

namespace {
// The constructor registers the driver under this name and initDb() asks for it by the same name,
// so both have to use this constant.
const QString driverName = QStringLiteral("VORNSQLCIPHER");
const QString mainConnection = QStringLiteral("ConfigDBManagerMain");
// Enciphering a plain file needs other connect options than normal use, so it runs on a
// short-lived connection of its own, gone before the main one opens.
const QString encryptConnection = QStringLiteral("ConfigDBManagerEncrypt");

// Empty, not null: a null text would be stored as NULL.
const QString emptyText = QStringLiteral("");

// Takes the query by reference, so its error is read after exec() has run even where exec() is
// called inside the argument list, as setMsgFlag() does. A statement that matched no row counts as
// a success.
bool succeeded(bool ran, const QSqlQuery &query)
{
    return ran && query.lastError().type() == QSqlError::NoError;
}

void logFailure(const char *prefix, const QSqlQuery &query)
{
    qDebug().nospace() << prefix << query.lastError().text();
}

// Ties the query to the connection the model was built on. A QSqlQuery made without a database
// would use Qt's default connection, which this class does not open.
QSqlQuery queryOn(const QSqlTableModel *model)
{
    return QSqlQuery(model->database());
}

// A placeholder can stand for a value but not for a table name, so the name is put into the text
// at %1. It comes from the fixed list in the constructor, not from input.
QString withTable(const char *statement, const QSqlTableModel *model)
{
    return QString::fromLatin1(statement).arg(model->tableName());
}

// Gives the time as decimal digits, because logintime is a TEXT column; readHistory() turns the
// digits back into a number before it sorts.
QString nowText()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

// Creates the instance on the first call. The pointer is set after the constructor has returned,
// so code reached from the constructor must not call this method.
ConfigDBManager *ConfigDBManager::getConfigManager()
{
    if (!m_pDbManager) {
        auto *manager = new ConfigDBManager;
        m_pDbManager = manager;
    }
    return m_pDbManager;
}

// The file name is relative, so the working folder at the time of opening decides which file is
// used. A failed initDb() is reported but does not stop construction, and the models are created
// either way.
ConfigDBManager::ConfigDBManager()
    : QObject(nullptr)
    , m_dbPath(QStringLiteral("Config.db"))
    , m_maxSavedAccount(5)
{
    bool ok = false;
    const int configured = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Debug::max_saved_account).toInt(&ok);
    // Keeps the limit between 5 and 10: a setting of 3 gives 5, 7 stays 7 and 50 gives 10. A
    // setting that is missing or not a number leaves the 5 from the initializer.
    if (ok)
        m_maxSavedAccount = qBound(5, configured, 10);

    qRegisterMetaType<LoginInfo>();

    // Has to come before initDb(), whose addDatabase() calls look the driver up by name. Qt takes
    // ownership of the creator object.
    QSqlDatabase::registerSqlDriver(driverName, new QSqlDriverCreator<SQLiteCipherDriver>);

    const QSqlError error = initDb();
    if (error.type() != QSqlError::NoError) {
        const QVariant message =
            databaseInitErrorText(tr("Tips_DatabaseInitializationErrorWithSomeErrInfo"), error);
        MessageCenter::defaultCenter()->postModuleMessage("DATABASE_INIT_ERROR", &message);
    }

    // Passing true makes Qt try to open the connection again if initDb() left it closed.
    const QSqlDatabase db = QSqlDatabase::database(mainConnection, true);
    // Pairs each member pointer with its table, so that one loop sets up the six models. A new
    // table needs an entry here, a creation step in initDb() and a place in the destructor's list.
    const struct
    {
        QSqlTableModel **model;
        const char *table;
    } tables[] = {
        {&m_loginInfoModel, "loginInfo"},       {&m_currentUserModel, "currentUser"},
        {&m_childLoginInfoModel, "childLoginInfo"}, {&m_currentChildModel, "currentChild"},
        {&m_msgboxModel, "msgbox"},             {&m_adbCommandsModel, "adbCommands"},
    };
    for (const auto &entry : tables) {
        auto *model = new QSqlTableModel(this, db);
        model->setTable(QString::fromLatin1(entry.table));
        // Edits made through a model would wait for an explicit submit. The methods below write
        // with their own statements instead, which do not refresh the rows loaded here.
        model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        model->select();
        fetchMoreRec(model);
        *entry.model = model;
    }
}

// The order matters: the models hold copies of the connection, and Qt warns that a connection is
// still in use if it is removed while copies exist. Leaving the models to the QObject parent would
// delete them after removeDatabase().
ConfigDBManager::~ConfigDBManager()
{
    if (m_pDbManager == this)
        m_pDbManager = nullptr;
    for (QSqlTableModel **model : {&m_loginInfoModel, &m_currentUserModel, &m_childLoginInfoModel,
                                   &m_currentChildModel, &m_msgboxModel, &m_adbCommandsModel}) {
        delete *model;
        *model = nullptr;
    }
    // Passing false keeps Qt from opening a closed connection just to close it. The temporary copy
    // is gone at the end of this statement, before the removal below.
    QSqlDatabase::database(mainConnection, false).close();
    QSqlDatabase::removeDatabase(mainConnection);
}

// Works in a fixed order: encipher an existing file, open it with the key, add missing tables,
// make sure currentChild has a row, then add its childuuid column. The first failure that is
// checked ends the work and is returned; an error of type NoError means success.
QSqlError ConfigDBManager::initDb()
{
    // A file that does not exist yet needs no conversion: the main connection sets the key before
    // anything is written. The inner block ends the life of the local handle before
    // removeDatabase(), which expects that no copy is left.
    if (QFile::exists(m_dbPath)) {
        {
            // Enciphers a file that an older version stored in plain; fails
            // harmlessly on one that is enciphered already.
            QSqlDatabase db = QSqlDatabase::addDatabase(driverName, encryptConnection);
            db.setDatabaseName(m_dbPath);
            db.setPassword(getDatabasePassword());
            db.setConnectOptions(QStringLiteral("QSQLITE_CREATE_KEY"));
            // The result is not checked, because a file that is enciphered already is the normal
            // case here. Whether the key fits is found out when the main connection opens.
            db.open();
            db.close();
        }
        QSqlDatabase::removeDatabase(encryptConnection);
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(driverName, mainConnection);
    db.setDatabaseName(m_dbPath);
    db.setPassword(getDatabasePassword());
    // No connect options are set on this connection, so the driver takes the key as the existing
    // one and tests it by reading the schema. A wrong key therefore ends here, before a table is
    // touched.
    if (!db.open())
        return db.lastError();

    QSqlQuery query(db);
    // Taken once, before anything is created. That is enough because each name is looked up a
    // single time.
    const QStringList tables = db.tables();
    // SQLite ignores case in table names, so this comparison must too: "childloginInfo" in the
    // list below has to match the stored "childLoginInfo", or creating it again would fail.
    const auto missing = [&tables](const QString &name) {
        return std::none_of(tables.begin(), tables.end(), [&name](const QString &table) {
            return table.compare(name, Qt::CaseInsensitive) == 0;
        });
    };

    // Tables whose creation is checked one by one, with the method that creates each.
    const struct
    {
        const char *name;
        void (ConfigDBManager::*create)(QSqlQuery *);
    } required[] = {
        {"loginInfo", &ConfigDBManager::createUserLoginTable},
        {"currentUser", &ConfigDBManager::createCurrentUserTable},
        {"childloginInfo", &ConfigDBManager::createChildLoginTable},
        {"currentChild", &ConfigDBManager::createCurrentChildTable},
    };
    for (const auto &table : required) {
        if (missing(QString::fromLatin1(table.name)))
            (this->*table.create)(&query);
        // The create methods share this query, and its error belongs to the last statement run on
        // it, so it is read before the next method can replace it. If nothing has been run yet, it
        // is NoError.
        if (query.lastError().type() != QSqlError::NoError)
            return query.lastError();
    }
    if (missing(QStringLiteral("msgbox")))
        createMsgboxTable(&query);
    if (missing(QStringLiteral("adbCommands")))
        createAdbTable(&query);
    if (query.lastError().type() != QSqlError::NoError)
        return query.lastError();

    // updateCurrentChildInfo() changes rows but inserts none, so on an empty table it would report
    // success and store nothing. This puts one blank row into a table that has none.
    if (query.exec(QStringLiteral("select count(*) from currentChild")) && query.next()) {
        bool ok = false;
        if (query.value(QStringLiteral("count(*)")).toInt(&ok) == 0 && ok) {
            query.prepare(QStringLiteral("insert into currentChild (username,password,token,save) values(?,?,?,?);"));
            query.addBindValue(emptyText);
            query.addBindValue(emptyText);
            query.addBindValue(emptyText);
            query.addBindValue(false);
            query.exec();
        }
    }

    // The select serves as a test for the column: it fails when childuuid is missing, and the
    // column is then added. A table fresh from createCurrentChildTable() takes this path too. Rows
    // already present get NULL there, which getCurrentChildInfo() hands out as an empty string.
    if (!query.exec(QStringLiteral("select childuuid from currentChild limit 1;")))
        query.exec(QStringLiteral("alter table currentChild add childuuid TEXT;"));

    // Reports the last statement above: the select if the column was there, otherwise the alter.
    // The expected failure of the select is thus not returned.
    return query.lastError();
}

// Nothing in the table stops a username from appearing twice; addHistoryEntry() sees to that by
// looking before it inserts.
void ConfigDBManager::createUserLoginTable(QSqlQuery *query)
{
    query->exec(QStringLiteral("create table [loginInfo](\n[username] TEXT,\n[password] TEXT,\n[logintime] TEXT);"));
}

// Inserts the single row that updateCurrentUserInfo() later overwrites. The insert leaves out
// phonenum, which stays NULL until then and is read as an empty string.
void ConfigDBManager::createCurrentUserTable(QSqlQuery *query)
{
    query->exec(QStringLiteral("create table [currentUser](\n[phonenum] TEXT,\n[username] TEXT,\n[password] TEXT,\n"
                               "[token] TEXT,\n[save] boolean);"));
    query->prepare(QStringLiteral("insert into currentUser (username,password,token,save) values(?,?,?,?);"));
    query->addBindValue(emptyText);
    query->addBindValue(emptyText);
    query->addBindValue(emptyText);
    query->addBindValue(true);
    query->exec();
}

void ConfigDBManager::createChildLoginTable(QSqlQuery *query)
{
    query->exec(QStringLiteral("create table [childLoginInfo](\n[username] TEXT,\n[password] TEXT,\n[logintime] TEXT);"));
}

// Leaves out childuuid, which initDb() adds afterwards for new and existing tables alike. The
// blank row gives updateCurrentChildInfo() something to change.
void ConfigDBManager::createCurrentChildTable(QSqlQuery *query)
{
    query->exec(QStringLiteral("create table [currentChild](\n[username] TEXT,\n[password] TEXT,\n[token] TEXT,\n"
                               "[save] boolean);"));
    query->prepare(QStringLiteral("insert into currentChild (username,password,token,save) values(?,?,?,?);"));
    query->addBindValue(emptyText);
    query->addBindValue(emptyText);
    query->addBindValue(emptyText);
    query->addBindValue(true);
    query->exec();
}

void ConfigDBManager::createMsgboxTable(QSqlQuery *query)
{
    query->exec(QStringLiteral(
        "create table [msgbox](\n[newsid] varchar(20),\n[userName] varchar(64),\n[title] varchar(120),\n"
        "[body] varchar(1024),\n[linkurl] varchar(256),\n[datetime] varchar(50),\n[enddate] varchar(50),\n"
        "[showTimes] integer,\n[hasShown] integer default 0,\n[hasRead] bit default 0,\n"
        "[isDeleted] bit default 0,\n[status] bit default 1,\n[displaytime] integer default 0,\n"
        "[reserved] varchar(1024));"));
    // updateMsg() depends on this index: "replace into" recognizes an existing message by it.
    // Message "7" can be stored once for each of two users, while storing it again for the same
    // user replaces that user's row. Without the index, repeated messages would pile up.
    query->exec(QStringLiteral("CREATE UNIQUE INDEX msgbox_newsid_userName ON msgbox(newsid, userName);"));
}

// With autoincrement, SQLite does not hand out the id of a deleted command again until
// clearTable() resets the counter. It also makes SQLite create sqlite_sequence, the table that
// clearTable() updates.
void ConfigDBManager::createAdbTable(QSqlQuery *query)
{
    query->exec(QStringLiteral("create table [adbCommands](\n[id] integer primary key autoincrement,\n"
                               "[title] varchar(1024),\n[content] varchar(4096));"));
}

// A table model loads its rows in batches when the driver cannot report a result's size, and
// SQLiteCipherDriver does not offer that feature. This loads the remaining batches.
void ConfigDBManager::fetchMoreRec(QSqlTableModel *model)
{
    fetchAllRows(model);
}

// Login histories and current accounts.

bool ConfigDBManager::addHistoryEntry(QSqlTableModel *model, const QString &username, const QString &password,
                                      const char *logPrefix)
{
    // Looks the username up first, then updates its row or inserts a new one, which keeps one row
    // per name. A repeated login thus renews the password and the time, and moves the entry to the
    // front of the list from readHistory().
    QSqlQuery query = queryOn(model);
    query.prepare(withTable("select * from %1 where username == ?;", model));
    query.addBindValue(username);
    const bool known = query.exec() && query.next();

    if (known) {
        query.prepare(withTable("update %1 set password = ?, logintime = ? where username == ?;", model));
        query.addBindValue(password);
        query.addBindValue(nowText());
        query.addBindValue(username);
    } else {
        query.prepare(withTable("insert into %1 (username,password,logintime) values(?,?,?);", model));
        query.addBindValue(username);
        query.addBindValue(password);
        // Bound as a number, but the TEXT column stores it as digits, the same form that nowText()
        // gives in the update above.
        query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    }
    const bool ran = query.exec();
    if (!ran)
        logFailure(logPrefix, query);
    return succeeded(ran, query);
}

bool ConfigDBManager::addUserInfo(QString username, QString password)
{
    return addHistoryEntry(m_loginInfoModel, username, password, "addUserInfo error: ");
}

bool ConfigDBManager::addChildInfo(QString username, QString password)
{
    return addHistoryEntry(m_childLoginInfoModel, username, password, "addChildInfo error: ");
}

// Removing a username that is not stored succeeds as well, because a delete that matches nothing
// is no error.
bool ConfigDBManager::removeHistoryEntry(QSqlTableModel *model, const QString &username, const char *logPrefix)
{
    QSqlQuery query = queryOn(model);
    query.prepare(withTable("delete from %1 where username == :username", model));
    query.bindValue(QStringLiteral(":username"), username);
    const bool ran = query.exec();
    if (!ran)
        logFailure(logPrefix, query);
    return succeeded(ran, query);
}

bool ConfigDBManager::removeUserInfo(QString username)
{
    return removeHistoryEntry(m_loginInfoModel, username, "removeUserInfo error: ");
}

bool ConfigDBManager::removeChildInfo(QString username)
{
    return removeHistoryEntry(m_childLoginInfoModel, username, "removeChildInfo error: ");
}

// Empties the table first and resets its id counter second. If the delete fails, the counter is
// left alone, so that new ids cannot collide with rows still there.
bool ConfigDBManager::clearTable(QSqlTableModel *model, const char *logPrefix)
{
    QSqlQuery query = queryOn(model);
    query.prepare(withTable("delete from %1;", model));
    if (!query.exec()) {
        logFailure(logPrefix, query);
        return false;
    }
    if (query.lastError().type() != QSqlError::NoError)
        return false;

    // Starts the ids of an autoincrement table at 1 again; touches nothing for
    // tables without a counter row.
    query.prepare(withTable("update sqlite_sequence SET seq = 0 where name ='%1';", model));
    const bool ran = query.exec();
    if (!ran)
        logFailure(logPrefix, query);
    return succeeded(ran, query);
}

bool ConfigDBManager::clearUserHistory()
{
    return clearTable(m_loginInfoModel, "clearUserHistory error: ");
}

bool ConfigDBManager::clearChildHistory()
{
    return clearTable(m_childLoginInfoModel, "clearChildHistory error: ");
}

// Returns the history with the newest login first and also trims the table, so a read can delete
// rows. A failed select gives an empty list, which the caller cannot tell from an empty history.
QList<LoginHistoryInfo> ConfigDBManager::readHistory(QSqlTableModel *model, bool child)
{
    QList<LoginHistoryInfo> list;
    QSqlQuery query = queryOn(model);
    if (!query.exec(withTable("select * from %1;", model)))
        return list;
    while (query.next()) {
        LoginHistoryInfo info;
        info.username = query.value(QStringLiteral("username")).toString();
        info.password = query.value(QStringLiteral("password")).toString();
        bool ok = false;
        const qint64 time = query.value(QStringLiteral("logintime")).toString().toLongLong(&ok);
        // A time that is no number becomes 0 and sorts behind real times, so such entries are the
        // first to be trimmed.
        info.logintime = ok ? time : 0;
        list.append(info);
    }
    std::sort(list.begin(), list.end(), [](const LoginHistoryInfo &a, const LoginHistoryInfo &b) {
        return a.logintime > b.logintime;
    });

    // With a limit of 5 and 7 rows, the entries at 5 and 6, the two oldest, are deleted from the
    // table and the list keeps 0 to 4. Deleting goes by username, so it relies on
    // addHistoryEntry() keeping one row per name.
    if (list.size() > m_maxSavedAccount) {
        for (int i = m_maxSavedAccount; i < list.size(); ++i) {
            if (child)
                removeChildInfo(list.at(i).username);
            else
                removeUserInfo(list.at(i).username);
        }
        list = list.mid(0, m_maxSavedAccount);
    }
    return list;
}

QList<LoginHistoryInfo> ConfigDBManager::getUserHistoryList()
{
    return readHistory(m_loginInfoModel, false);
}

QList<LoginHistoryInfo> ConfigDBManager::getChildHistoryList()
{
    return readHistory(m_childLoginInfoModel, true);
}

// Returns false if the select fails or the table has no row, and then leaves the caller's
// variables untouched. Callers pass null for values they do not need.
bool ConfigDBManager::getCurrentUserInfo(QString *phonenum, QString *username, QString *password, QString *token,
                                         bool *save)
{
    QSqlQuery query = queryOn(m_currentUserModel);
    if (!query.exec(withTable("select * from %1 limit 1;", m_currentUserModel)) || !query.next())
        return false;
    const QString phone = query.value(QStringLiteral("phonenum")).toString();
    const QString name = query.value(QStringLiteral("username")).toString();
    const QString pass = query.value(QStringLiteral("password")).toString();
    const QString tok = query.value(QStringLiteral("token")).toString();
    const bool saved = query.value(QStringLiteral("save")).toBool();
    if (phonenum)
        *phonenum = phone;
    if (username)
        *username = name;
    if (password)
        *password = pass;
    if (token)
        *token = tok;
    if (save)
        *save = saved;
    return true;
}

// The update has no where clause because the table is meant to hold a single row. It inserts
// nothing, so it needs the row that createCurrentUserTable() adds.
bool ConfigDBManager::updateCurrentUserInfo(QString phonenum, QString username, QString password, QString token,
                                            bool save)
{
    QSqlQuery query = queryOn(m_currentUserModel);
    query.prepare(withTable("update %1 set phonenum = :phonenum, username = :username, password = :password, "
                            "token = :token, save = :save;",
                            m_currentUserModel));
    query.bindValue(QStringLiteral(":phonenum"), phonenum);
    query.bindValue(QStringLiteral(":username"), username);
    query.bindValue(QStringLiteral(":password"), password);
    query.bindValue(QStringLiteral(":token"), token);
    query.bindValue(QStringLiteral(":save"), save);
    const bool ran = query.exec();
    if (!ran)
        logFailure("updateCurrentUserInfo error: ", query);
    return succeeded(ran, query);
}

// Works like getCurrentUserInfo(): false leaves the outputs unchanged and null outputs are
// skipped. The childuuid column exists only after initDb() has run to its end.
bool ConfigDBManager::getCurrentChildInfo(QString *username, QString *childuuid, QString *password, QString *token,
                                          bool *save)
{
    QSqlQuery query = queryOn(m_currentChildModel);
    if (!query.exec(withTable("select * from %1 limit 1;", m_currentChildModel)) || !query.next())
        return false;
    const QString name = query.value(QStringLiteral("username")).toString();
    const QString id = query.value(QStringLiteral("childuuid")).toString();
    const QString pass = query.value(QStringLiteral("password")).toString();
    const QString tok = query.value(QStringLiteral("token")).toString();
    const bool saved = query.value(QStringLiteral("save")).toBool();
    if (username)
        *username = name;
    if (childuuid)
        *childuuid = id;
    if (password)
        *password = pass;
    if (token)
        *token = tok;
    if (save)
        *save = saved;
    return true;
}

// Overwrites the one row that initDb() makes sure of. All five values are replaced together, so a
// caller that wants to change one has to pass the current values of the others.
bool ConfigDBManager::updateCurrentChildInfo(QString username, QString childuuid, QString password, QString token,
                                             bool save)
{
    QSqlQuery query = queryOn(m_currentChildModel);
    query.prepare(withTable("update %1 set username = :username, childuuid = :childuuid, password = :password, "
                            "token = :token, save = :save;",
                            m_currentChildModel));
    query.bindValue(QStringLiteral(":username"), username);
    query.bindValue(QStringLiteral(":childuuid"), childuuid);
    query.bindValue(QStringLiteral(":password"), password);
    query.bindValue(QStringLiteral(":token"), token);
    query.bindValue(QStringLiteral(":save"), save);
    const bool ran = query.exec();
    if (!ran)
        logFailure("updateCurrentChildInfo error: ", query);
    return succeeded(ran, query);
}

// Messages.

bool ConfigDBManager::updateMsg(const MsgInfo &msg, QString userName)
{
    // "replace into" deletes the stored row with the same newsid and userName and inserts a new
    // one, so the flags in msg win. If a message was marked read and arrives again with hasRead
    // false, it is unread afterwards; callers must carry over flags they want to keep.
    QSqlQuery query = queryOn(m_msgboxModel);
    query.prepare(withTable("replace into %1(newsid,userName,title,body,linkurl,datetime,enddate,showTimes,hasShown,"
                            "hasRead,isDeleted,status,displaytime,reserved)values(?,?,?,?,?,?,?,?,?,?,?,?,?,?);",
                            m_msgboxModel));
    // The values are bound by position, so these calls have to follow the column list above:
    // fourteen columns, fourteen values.
    query.addBindValue(msg.newsid);
    query.addBindValue(userName);
    query.addBindValue(msg.title);
    query.addBindValue(msg.body);
    query.addBindValue(msg.linkurl);
    query.addBindValue(msg.datetime);
    query.addBindValue(msg.enddate);
    query.addBindValue(msg.showTimes);
    query.addBindValue(msg.hasShown);
    query.addBindValue(msg.hasRead);
    query.addBindValue(msg.isDeleted);
    query.addBindValue(msg.status);
    query.addBindValue(msg.displaytime);
    // MsgInfo has no field for the reserved column, so it is filled with an empty text.
    query.addBindValue(emptyText);
    return query.exec();
}

// The column name becomes part of the statement, since a placeholder cannot stand for it, and must
// therefore be a fixed name from the code as in the two callers below. If no message matches, the
// result is still true.
bool ConfigDBManager::setMsgFlag(const QString &column, const QString &newsid, const QString &userName)
{
    QSqlQuery query = queryOn(m_msgboxModel);
    query.prepare(QStringLiteral("update %1 set %2 = 1 where userName == :userName and newsid == :newsid;")
                      .arg(m_msgboxModel->tableName(), column));
    query.bindValue(QStringLiteral(":userName"), userName);
    query.bindValue(QStringLiteral(":newsid"), newsid);
    return succeeded(query.exec(), query);
}

bool ConfigDBManager::setMsgRead(const QString &newsid, QString userName)
{
    return setMsgFlag(QStringLiteral("hasRead"), newsid, userName);
}

// Marks the row but keeps it in the table, so getLocalMsgInfo() still returns the message, with
// isDeleted set.
bool ConfigDBManager::setDelMsgFlag(const QString &newsid, QString userName)
{
    return setMsgFlag(QStringLiteral("isDeleted"), newsid, userName);
}

// Clears the list before the query, so a failure leaves it empty rather than with old entries.
// Messages marked as deleted are included, and no order is requested.
void ConfigDBManager::getLocalMsgInfo(QList<MsgInfo> &list, QString userName)
{
    list.clear();
    QSqlQuery query = queryOn(m_msgboxModel);
    query.prepare(withTable("select * from %1 where userName == ?;", m_msgboxModel));
    query.addBindValue(userName);
    if (!query.exec())
        return;
    while (query.next()) {
        MsgInfo msg;
        msg.newsid = query.value(QStringLiteral("newsid")).toString();
        msg.title = query.value(QStringLiteral("title")).toString();
        msg.body = query.value(QStringLiteral("body")).toString();
        msg.linkurl = query.value(QStringLiteral("linkurl")).toString();
        msg.datetime = query.value(QStringLiteral("datetime")).toString();
        msg.enddate = query.value(QStringLiteral("enddate")).toString();
        msg.showTimes = query.value(QStringLiteral("showTimes")).toInt();
        msg.hasShown = query.value(QStringLiteral("hasShown")).toInt();
        msg.hasRead = query.value(QStringLiteral("hasRead")).toBool();
        msg.isDeleted = query.value(QStringLiteral("isDeleted")).toBool();
        msg.status = query.value(QStringLiteral("status")).toBool();
        msg.displaytime = query.value(QStringLiteral("displaytime")).toInt();
        list.append(msg);
    }
}

// Saved ADB commands.

bool ConfigDBManager::addAdbRecord(QString title, QString content, qint64 *id)
{
    // Writes the new id through the pointer only after a successful insert; id may be null. The id
    // column is an integer primary key, which SQLite treats as the row id, so lastInsertId() gives
    // exactly its value.
    QSqlQuery query = queryOn(m_adbCommandsModel);
    query.prepare(withTable("insert into %1 (title,content) values(?,?);", m_adbCommandsModel));
    query.addBindValue(title);
    query.addBindValue(content);
    if (!query.exec()) {
        logFailure("addAdbRecord error: ", query);
        return false;
    }
    if (query.lastError().type() != QSqlError::NoError)
        return false;
    if (id)
        *id = query.lastInsertId().toLongLong();
    return true;
}

// True means that the statement ran, not that a command with this id existed.
bool ConfigDBManager::removeAdbRecord(qint64 id)
{
    QSqlQuery query = queryOn(m_adbCommandsModel);
    query.prepare(withTable("delete from %1 where id == :id", m_adbCommandsModel));
    query.bindValue(QStringLiteral(":id"), id);
    const bool ran = query.exec();
    if (!ran)
        logFailure("removeAdbRecord error: ", query);
    return ran;
}

// Finds the row by record.id and replaces both texts. An id that is not stored changes nothing and
// still gives true.
bool ConfigDBManager::updateAdbRecord(const AdbRecordInfo &record)
{
    QSqlQuery query = queryOn(m_adbCommandsModel);
    query.prepare(withTable("update %1 set title = :title, content = :content where id == :id;", m_adbCommandsModel));
    query.bindValue(QStringLiteral(":id"), record.id);
    query.bindValue(QStringLiteral(":title"), record.title);
    query.bindValue(QStringLiteral(":content"), record.content);
    const bool ran = query.exec();
    if (!ran)
        logFailure("updateAdbRecord error: ", query);
    return succeeded(ran, query);
}

// The next command gets id 1 again, so ids remembered from before the call must be dropped: they
// could soon name other commands.
bool ConfigDBManager::clearAdbTable()
{
    return clearTable(m_adbCommandsModel, "clearAdbTable error: ");
}

// Unlike the message and history readers, this one reports a failed query, so an empty list with
// true means that no command is stored.
bool ConfigDBManager::getAdbCommands(QList<AdbRecordInfo> &list)
{
    list.clear();
    QSqlQuery query = queryOn(m_adbCommandsModel);
    if (!query.exec(withTable("select * from %1;", m_adbCommandsModel)))
        return false;
    while (query.next()) {
        AdbRecordInfo record;
        record.id = query.value(QStringLiteral("id")).toLongLong();
        record.title = query.value(QStringLiteral("title")).toString();
        record.content = query.value(QStringLiteral("content")).toString();
        list.append(record);
    }
    return true;
}
