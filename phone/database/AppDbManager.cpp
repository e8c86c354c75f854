// Start-up: files, tables and the upgrades of older layouts.
#include "database/AppDbManager.h"

#include "bus/MessageCenter.h"
#include "database/DbConnections.h"
#include "database/JoystickColumns.h"
#include "database/KeymapColumns.h"
#include "database/KeymapDescColumns.h"
#include "storage/DatabaseHelpers.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QThread>

#include <algorithm>
#include <vector>

namespace {
// One upgrade of an older keymappings table: when the probed column is
// missing, the columns are added and the follow-up runs, all or nothing.
struct KeymapUpgradeStep
{
    QString probe;
    // Each entry is a column name with its type and default, ready to follow "alter table ...
    // add".
    QStringList columns;
    // Null when adding the columns is all the step does.
    bool (*followUp)(QSqlQuery &query) = nullptr;
};

// Both ends are included, and all patterns of one number come before the next number: 1 to 2 with
// "a_%1" and "b_%1" gives a_1, b_1, a_2, b_2.
QStringList numberedColumns(int from, int to, const QStringList &patterns)
{
    QStringList out;
    for (int n = from; n <= to; ++n) {
        for (const QString &pattern : patterns)
            out << pattern.arg(n);
    }
    return out;
}

// Stops at the first failure, which leaves that statement's error in the query for runUpgradeStep
// to return.
bool execAll(QSqlQuery &query, const QStringList &statements)
{
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            return false;
    }
    return true;
}

// Old rows of these games get the behaviour they had before the columns
// existed.
const QStringList &shooterGamePackages()
{
    static const QStringList packages { QStringLiteral("com.tencent.tmgp.pubgmhd"),
                                        QStringLiteral("com.tencent.ig"), QStringLiteral("com.pubg.krmobile"),
                                        QStringLiteral("com.tencent.iglite") };
    return packages;
}

// Touches only the rows present at the upgrade; rows inserted later get the column's default. The
// four placeholders match the four packages, so a longer list needs a change here too. The column
// name is put into the text because SQL cannot bind identifiers.
bool setForShooterGames(QSqlQuery &query, const char *column)
{
    return execBound(query,
                     QStringLiteral("update keymappings set %1 = 1 where appName in (?, ?, ?, ?);")
                         .arg(QLatin1String(column)),
                     { shooterGamePackages().at(0), shooterGamePackages().at(1), shooterGamePackages().at(2),
                       shooterGamePackages().at(3) });
}

// The first rebuild moves a table of any older shape into the layout the
// later steps extend, column by column name; a failure keeps the old table.
bool rebuildKeymappings(QSqlQuery &query)
{
    if (!query.exec(QStringLiteral("pragma table_info(keymappings);")))
        return false;
    QStringList existing;
    // Lower case on both sides, as SQLite ignores case in column names.
    while (query.next())
        existing << query.value(QStringLiteral("name")).toString().toLower();
    QStringList definitions;
    QStringList common;
    // Columns found in both layouts are copied. Those only in the old table are lost with their
    // data, and those only in the new one start at their default or null.
    for (const KeymapColumns::Column &column : KeymapColumns::intermediateLayout()) {
        definitions << column.name + QLatin1Char(' ') + column.type;
        if (existing.contains(column.name.toLower()))
            common << column.name;
    }
    const QString list = common.join(QLatin1Char(','));
    // The copy comes before the drop, and the whole sequence runs inside the transaction of
    // runUpgradeStep, so a failure at any statement leaves the old table. With no common column
    // the insert is not valid SQL and fails in the same way.
    return execAll(
        query,
        { QStringLiteral("drop table if exists keymappings_temp;"),
          QStringLiteral("create table keymappings_temp(%1);").arg(definitions.join(QStringLiteral(", "))),
          QStringLiteral("insert into keymappings_temp(%1) select %1 from keymappings;").arg(list),
          QStringLiteral("drop table keymappings;"),
          QStringLiteral("alter table keymappings_temp rename to keymappings;") });
}

// The order is part of the upgrade. Later steps use columns of earlier ones: the names depend on
// mouse_navi, and shoot_view_v_sen copies shoot_view_sen. The rebuild in the middle keeps only the
// columns of the intermediate layout, so whatever earlier steps add must be in that layout to
// survive.
const std::vector<KeymapUpgradeStep> &keymapUpgradeSteps()
{
    using Step = KeymapUpgradeStep;
    static const std::vector<Step> steps = [] {
        std::vector<Step> s;
        // Follow-ups are plain function pointers, so the lambdas passed here cannot capture
        // anything.
        const auto add
            = [&s](const char *probe, const QStringList &columns, bool (*followUp)(QSqlQuery &) = nullptr) {
                  s.push_back({ QLatin1String(probe), columns, followUp });
              };
        // Adds 16 columns, two for each of the 8 numbers. The probe is the last of them, not the
        // first.
        add("simuTrack_8_key",
            numberedColumns(1, 8, { "simuTrack_%1_point varchar(256)", "simuTrack_%1_key integer" }));
        add("keyItem_32_key",
            numberedColumns(17, 32,
                            { "keyItem_%1_x integer", "keyItem_%1_y integer", "keyItem_%1_key integer" }));
        add("gravityAccl_x",
            { "gravityAccl_x integer default 0", "gravityAccl_y integer default 0",
              "keyItem_tiltleft_key integer", "keyItem_tiltright_key integer", "keyItem_tiltup_key integer",
              "keyItem_tiltdown_key integer" },
            [](QSqlQuery &q) {
                // Keys 1 and 2 move to tilt left and tilt right. The copies must come before the
                // zeroing, which would otherwise wipe the values to be moved.
                return execAll(
                    q,
                    { QStringLiteral("update keymappings set keyItem_tiltleft_key=keyItem_1_key;"),
                      QStringLiteral("update keymappings set keyItem_tiltright_key=keyItem_2_key;"),
                      QStringLiteral("update keymappings set keyItem_1_x=0;"),
                      QStringLiteral("update keymappings set keyItem_1_y=0;"),
                      QStringLiteral("update keymappings set keyItem_1_key=0;"),
                      QStringLiteral("update keymappings set keyItem_2_x=0;"),
                      QStringLiteral("update keymappings set keyItem_2_y=0;"),
                      QStringLiteral("update keymappings set keyItem_2_key=0;") });
            });
        add("keyItem_navi_range",
            { "keyItem_naviup_key integer default 87", "keyItem_navidown_key integer default 83",
              "keyItem_navileft_key integer default 65", "keyItem_naviright_key integer default 68",
              "keyItem_navi_range integer default 70" });
        add("gps_x",
            { "gps_x integer default 0", "gps_y integer default 0", "keyItem_gpseast_key integer default 0",
              "keyItem_gpswest_key integer default 0", "keyItem_gpssouth_key integer default 0",
              "keyItem_gpsnorth_key integer default 0" });
        add("keyItem_gps_range", { "keyItem_gps_range integer default 70" });
        add("keyItem_touch_slide_6_x",
            numberedColumns(1, 6,
                            { "keyItem_touch_slide_%1_x integer default 0",
                              "keyItem_touch_slide_%1_y integer default 0",
                              "keyItem_touch_slide_%1_key integer default 0" }));
        add("attack_x", { "attack_x integer default 0", "attack_y integer default 0" });
        // The rebuild reads the column list after mouse_navi was added. A table that already has
        // the column skips the rebuild altogether.
        add("mouse_navi", { "mouse_navi integer default 0" }, rebuildKeymappings);
        add("current", { "current integer default 1" });
        add("keyItem_touch_slide_6_range",
            numberedColumns(1, 6, { "keyItem_touch_slide_%1_range float default 1" }));
        // Existing rows get the translated default name, with "1" appended where mouse_navi is 1.
        // The text is stored, so it stays in the language in use at the upgrade. Rows with any
        // other mouse_navi value keep a null name.
        add("name", { "name varchar(256)" }, [](QSqlQuery &q) {
            const QString shown = AppDbManager::tr("Lb_Default");
            return execBound(q, QStringLiteral("update keymappings set name=? where mouse_navi == 0;"),
                             { shown })
                && execBound(q, QStringLiteral("update keymappings set name=? where mouse_navi == 1;"),
                             { shown + QLatin1Char('1') });
        });
        add("map_x",
            { "map_x int default 0", "map_y int default 0", "map_key int default 0", "score_x int default 0",
              "score_y int default 0", "score_key int default 0" });
        add("cancel_skill_x",
            { "cancel_skill_x int default 0", "cancel_skill_y int default 0",
              "cancel_skill_key int default 0" });
        add("map_view_x",
            { "map_view_x int default 0", "map_view_y int default 0", "map_view_key int default 0" });
        add("display", { "display int default 1" });
        add("shoot_view_sen", { "shoot_view_sen float default 1" });
        // The default of 1 also reaches the existing rows as the column is added; the follow-up
        // then sets the rows of one package to 0.
        add("wheel", { "wheel int default 1" }, [](QSqlQuery &q) {
            return execBound(q, QStringLiteral("update keymappings set wheel = 0 where appName == ?;"),
                             { QStringLiteral("com.tencent.cldts") });
        });
        add("shoot_mode", { "shoot_mode int default -2" });
        // For steps of a single column that is also its own probe, with values then taken over
        // from the default database.
        const auto seeded = [&add](const char *column, const char *definition, bool (*seed)(QSqlQuery &)) {
            add(column, { QLatin1String(definition) }, seed);
        };
        // The value passed to seedColumnFromDefault repeats the default in the definition. It
        // marks rows of the default database with nothing of their own to give, so the two must be
        // changed together. The last argument selects text or integer handling.
        seeded("shoot_view_edge", "shoot_view_edge varchar(256) default ''", [](QSqlQuery &q) {
            return AppDbManager::seedColumnFromDefault(q, QStringLiteral("shoot_view_edge"), QString(), true);
        });
        seeded("shoot_view_delay", "shoot_view_delay int default -1", [](QSqlQuery &q) {
            return AppDbManager::seedColumnFromDefault(q, QStringLiteral("shoot_view_delay"), -1, false);
        });
        seeded("shoot_view_offset_x", "shoot_view_offset_x int default 65", [](QSqlQuery &q) {
            return AppDbManager::seedColumnFromDefault(q, QStringLiteral("shoot_view_offset_x"), 65, false);
        });
        seeded("shoot_view_offset_y", "shoot_view_offset_y int default 65", [](QSqlQuery &q) {
            return AppDbManager::seedColumnFromDefault(q, QStringLiteral("shoot_view_offset_y"), 65, false);
        });
        seeded("shoot_view_repair", "shoot_view_repair int default 0", [](QSqlQuery &q) {
            return AppDbManager::seedColumnFromDefault(q, QStringLiteral("shoot_view_repair"), 0, false);
        });
        add("version", { "version varchar(50) default '1.0'" });
        add("transparent", { "transparent int default 100" });
        add("draw_depandon_db", { "draw_depandon_db bool default false" });
        add("precise_match", { "precise_match bool default false" });
        add("keyItemEx_1_key",
            numberedColumns(1, 19,
                            { "keyItemEx_%1_x integer default 0", "keyItemEx_%1_y integer default 0",
                              "keyItemEx_%1_key integer default 0" }));
        add("take_medicine_mode", { "take_medicine_mode int default 0" },
            [](QSqlQuery &q) { return setForShooterGames(q, "take_medicine_mode"); });
        // Three outcomes: existing rows of the four packages get 1, the other existing rows and
        // later ones without a value get -1.
        add("mouse_move_mode", { "mouse_move_mode int default -1" },
            [](QSqlQuery &q) { return setForShooterGames(q, "mouse_move_mode"); });
        add("sprint_mode", { "sprint_mode int default 0" });
        add("keyItem_1_macros", numberedColumns(1, 31, { "keyItem_%1_macros TEXT default ''" }));
        add("keyItemEx_1_macros", numberedColumns(1, 19, { "keyItemEx_%1_macros TEXT default ''" }));
        add("keyItem_touch_slide_1_stop_move",
            numberedColumns(1, 6, { "keyItem_touch_slide_%1_stop_move bool default false" }));
        add("view_3d_right_key",
            { "view_3d_x int default 0", "view_3d_y int default 0", "view_3d_up_key int default 0",
              "view_3d_down_key int default 0", "view_3d_left_key int default 0",
              "view_3d_right_key int default 0" });
        add("view_3d_timeout", { "view_3d_timeout int default 10" });
        seeded("shoot_view_edge_ex", "shoot_view_edge_ex varchar(256) default ''", [](QSqlQuery &q) {
            return AppDbManager::seedColumnFromDefault(q, QStringLiteral("shoot_view_edge_ex"), QString(),
                                                       true);
        });
        add("keyItem_skill_6_features", numberedColumns(1, 6, { "keyItem_skill_%1_features int default 0" }));
        add("keyItem_navi_stop_key",
            { "keyItem_navi_stop_key int default 0", "keyItem_navi_stop_modulus float default 1.5" });
        add("modified", { "modified int default 0" });
        add("sight_x", { "sight_x int default 0", "sight_y int default 0", "sight_key int default 0" });
        add("keyItem_navi_lock_key", { "keyItem_navi_lock_key int default 0" });
        add("navi_fast_mode", { "navi_fast_mode int default 0" });
        // Has no default: existing rows copy shoot_view_sen, while a row inserted later without a
        // value holds null.
        add("shoot_view_v_sen", { "shoot_view_v_sen float" }, [](QSqlQuery &q) {
            return q.exec(QStringLiteral("update keymappings set shoot_view_v_sen=shoot_view_sen;"));
        });
        return s;
    }();
    return steps;
}

// Runs one step as a transaction when its probe fails; the error of the
// statement that failed, after which nothing of the step stays.
QSqlError runUpgradeStep(QSqlQuery &query, const QString &table, const QString &probe,
                         const QStringList &columns, bool (*followUp)(QSqlQuery &))
{
    // Naming the column makes the statement fail when it is missing, even if the table holds no
    // rows. This keeps the usual start, with nothing to upgrade, free of write transactions.
    const QString probeStatement = QStringLiteral("select %1 from %2 limit 1;").arg(probe, table);
    if (query.exec(probeStatement))
        return QSqlError();
    SqlTransaction transaction(query);
    if (!transaction.isOpen())
        return query.lastError();
    // Another phone window may have upgraded the file meanwhile.
    if (!query.exec(probeStatement)) {
        // SQLite adds one column per alter statement. A return from inside the loop leaves the
        // transaction uncommitted, which undoes the columns already added.
        for (const QString &column : columns) {
            if (!query.exec(QStringLiteral("alter table %1 add %2;").arg(table, column)))
                return query.lastError();
        }
        // Runs after all columns of the step exist, since it may fill them.
        if (followUp && !followUp(query))
            return query.lastError();
    }
    // Also reached when another window did the work; the commit then ends a transaction that
    // changed nothing.
    return transaction.commit() ? QSqlError() : query.lastError();
}

// Ignores case as SQLite does for table names, so a table spelled differently in an older file is
// not created a second time.
bool hasTable(const QStringList &tables, const char *name)
{
    return std::any_of(tables.begin(), tables.end(), [name](const QString &table) {
        return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
}

// Phone windows started together find the same new file: the table is made
// under the write lock, once that is held it is looked for again. True when
// another window made it first.
QSqlError createTableOnce(QSqlQuery &query, const char *name, void (*create)(QSqlQuery &), bool *madeElsewhere)
{
    *madeElsewhere = false;
    SqlTransaction transaction(query);
    if (!transaction.isOpen())
        return query.lastError();
    // Asks the file itself, because the caller's table list was read before the lock was held and
    // may be out of date.
    const QString probe = QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = '%1' "
                                         "collate nocase;")
                              .arg(QLatin1String(name));
    if (!query.exec(probe) || !query.next())
        return query.lastError();
    *madeElsewhere = query.value(0).toInt() > 0;
    // Ends the select, so that no open read stands in the way of creating the table or of the
    // commit.
    query.finish();
    if (!*madeElsewhere) {
        // The create functions return nothing; their outcome is read from the query afterwards.
        create(query);
        if (!succeeded(query))
            return query.lastError();
    }
    return transaction.commit() ? QSqlError() : query.lastError();
}

// Enciphers a plain file in place; an enciphered one makes the open fail,
// which leaves it as it is.
void encipherInPlace(const QString &connection, const char *file)
{
    // Opening a missing file would have SQLite create an empty one, which would also defeat the
    // check for a missing local database in initDatabases.
    if (!QFile::exists(AppDbFiles::path(QLatin1String(file))))
        return;
    // Opened only for the effect of the connect option; no statement is run on it.
    NamedConnection encipher(connection, QLatin1String(file), QStringLiteral("QSQLITE_CREATE_KEY"));
}
} // namespace

// The first call runs the whole start-up, and its thread becomes the owner of the database:
// localQuery gives other threads no usable query.
AppDbManager *AppDbManager::getInstance()
{
    static AppDbManager *manager = new AppDbManager;
    return manager;
}

AppDbManager::AppDbManager(QObject *parent)
    : QObject(parent)
    , localDbPath(QLatin1String(AppDbFiles::kLocal))
{
    // Comes before initDatabases, which asks for the driver by its name.
    AppDbFiles::registerDriver();
    const QSqlError error = initDatabases();
    // An error is logged and posted but does not end the construction: the models below are still
    // made, so their pointers are set even when the database could not be opened.
    if (error.type() != QSqlError::NoError) {
        const QVariant message
            = databaseInitErrorText(tr("Tips_DatabaseInitializationErrorWithSomeErrInfo"), error);
        qWarning().noquote() << "Key-mapping database:" << message.toString();
        MessageCenter::defaultCenter()->postModuleMessage("DATABASE_INIT_ERROR", &message);
    }

    // The false keeps this from trying to open the connection again after a failed start-up.
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    // The start-up reads too; later statements wait no longer than a write attempt.
    auto shortWaits = qScopeGuard([&db] { AppDbFiles::setBusyTimeout(db, AppDbFiles::kBusyTimeoutMs); });
    const struct
    {
        QSqlTableModel **model;
        const char *table;
    } tables[] = { { &clipboardTableModel, "clipboard" },
                   { &favposTableModel, "favpos" },
                   { &keymapTableModel, "keymappings" },
                   { &joystickTableModel, "joystick" } };
    for (const auto &entry : tables) {
        auto *model = new QSqlTableModel(this, db);
        model->setTable(QLatin1String(entry.table));
        // Edits stay in the model until they are submitted explicitly.
        model->setEditStrategy(QSqlTableModel::OnManualSubmit);
        model->select();
        // The model loads SQLite results in portions. Reading to the end makes the row count
        // complete and finishes the select, which would otherwise keep a read lock on the file.
        fetchAllRows(model);
        *entry.model = model;
    }
}

AppDbManager::~AppDbManager()
{
    // The models go before the connection they use. keymapDescTableModel is not made by the
    // constructor; deleting it while null does nothing.
    for (QSqlTableModel **model : { &clipboardTableModel, &favposTableModel, &keymapTableModel,
                                    &joystickTableModel, &keymapDescTableModel }) {
        delete *model;
        *model = nullptr;
    }
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    // The temporary handle is gone at the end of this statement, as removeDatabase expects that
    // nothing still uses the connection.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// Prepares the files first, then opens the default connection and brings its tables up to date.
// The former database is copied before the local one is enciphered, so a fresh copy is enciphered
// in the same start. The first error ends the work and is returned.
QSqlError AppDbManager::initDatabases()
{
    encipherInPlace(QStringLiteral("EncryptDefDb"), AppDbFiles::kDefault);
    const QString local = AppDbFiles::path(localDbPath);
    const QString former = AppDbFiles::path(QLatin1String(AppDbFiles::kFormer));
    // Only while there is no local file, so an existing one is never replaced by the former data.
    if (QFile::exists(former) && !QFile::exists(local))
        QFile::copy(former, local);
    encipherInPlace(QStringLiteral("EncryptLocalDb"), AppDbFiles::kLocal);

    // Without a name this becomes Qt's default connection, which the constructor and destructor
    // look up again.
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(AppDbFiles::kDriver));
    db.setDatabaseName(local);
    db.setPassword(getDatabasePassword());
    db.setConnectOptions(AppDbFiles::connectOptions());
    if (!db.open())
        return db.lastError();
    // Holds for the creation and the upgrades; the constructor's scope guard sets kBusyTimeoutMs
    // once the models are loaded.
    AppDbFiles::setBusyTimeout(db, AppDbFiles::kStartupBusyTimeoutMs);

    QSqlQuery query(db);
    const QStringList tables = db.tables(QSql::Tables);
    // A missing table is created; joystick and keymappings of older layouts are upgraded.
    const struct
    {
        const char *name;
        void (*create)(QSqlQuery &);
        QSqlError (AppDbManager::*upgrade)(QSqlQuery &);
    } steps[] = { { "clipboard", createClipboardTable, nullptr },
                  { "favpos", createFavposTable, nullptr },
                  { "joystick", createJoystickTable, &AppDbManager::upgradeJoystickTable },
                  { "keymappings", createKeymappingsTable, &AppDbManager::upgradeKeymappingsTable } };
    // A table found in the file is upgraded, and one created here already has the current layout.
    // When another window made it in between, createTableOnce sets present to true and the upgrade
    // probes run on it as well.
    for (const auto &step : steps) {
        bool present = hasTable(tables, step.name);
        QSqlError error;
        if (!present)
            error = createTableOnce(query, step.name, step.create, &present);
        if (error.type() == QSqlError::NoError && present && step.upgrade)
            error = (this->*step.upgrade)(query);
        if (error.type() != QSqlError::NoError)
            return error;
    }
    // Has no upgrade function, so it is only created when missing.
    bool present = hasTable(tables, "keymappings_desc");
    return present ? QSqlError() : createTableOnce(query, "keymappings_desc", createKeymapDescTable, &present);
}

// Each step commits by itself. After a failure the earlier steps stay, and the next start passes
// their probes and goes on at the step that failed.
QSqlError AppDbManager::upgradeKeymappingsTable(QSqlQuery &query)
{
    for (const KeymapUpgradeStep &step : keymapUpgradeSteps()) {
        const QSqlError error
            = runUpgradeStep(query, QStringLiteral("keymappings"), step.probe, step.columns, step.followUp);
        if (error.type() != QSqlError::NoError)
            return error;
    }
    return QSqlError();
}

// Two independent steps: the macro columns as one, then modified. A failure of the first leaves
// the second for the next start.
QSqlError AppDbManager::upgradeJoystickTable(QSqlQuery &query)
{
    QStringList macros;
    for (const QString &column : JoystickColumns::macroColumns())
        macros << column + QStringLiteral(" TEXT default ''");
    const QString table = QStringLiteral("joystick");
    const QSqlError error = runUpgradeStep(query, table, QStringLiteral("btn32Macros"), macros, nullptr);
    if (error.type() != QSqlError::NoError)
        return error;
    return runUpgradeStep(query, table, QStringLiteral("modified"),
                          { QStringLiteral("modified INT default 0") }, nullptr);
}

void AppDbManager::createClipboardTable(QSqlQuery &query)
{
    query.exec(QStringLiteral("create table [clipboard](\n[id] integer primary key "
                              "autoincrement,\n[clipboard] varchar(65536),\n[lock] boolean);"));
}

void AppDbManager::createFavposTable(QSqlQuery &query)
{
    query.exec(QStringLiteral(
        "create table [favpos](\n[id] integer primary key autoincrement,\n[pointid] varchar(20),"
        "\n[vmname] varchar(1024),\n[posname] varchar(1024),\n[lat] double,\n[lng] double);"));
}

void AppDbManager::createJoystickTable(QSqlQuery &query)
{
    query.exec(JoystickColumns::createStatement());
}

// Creates the whole layout in one statement, so a new column belongs in KeymapColumns as well as
// in the upgrade steps.
void AppDbManager::createKeymappingsTable(QSqlQuery &query)
{
    query.exec(KeymapColumns::createStatement(QStringLiteral("keymappings")));
}

void AppDbManager::createKeymapDescTable(QSqlQuery &query)
{
    query.exec(KeymapDescColumns::createStatement());
}

// Reads from the default database the rows whose value differs from defaultValue, then writes each
// value to the user's rows whose appName begins with that row's appName. Used by upgrade steps, so
// query is inside their transaction and a false result undoes the step.
bool AppDbManager::seedColumnFromDefault(QSqlQuery &query, const QString &column,
                                         const QVariant &defaultValue, bool asText)
{
    // The column goes into the SQL text unbound, so only names of the known layout are accepted.
    if (!KeymapColumns::names().contains(column))
        return false;
    const QVariant unset
        = asText ? QVariant(boundText(defaultValue.toString())) : QVariant(defaultValue.toInt());
    // The values are collected first, so the connection to the default database is already gone
    // when the writing starts.
    QList<QPair<QString, QVariant>> seeds;
    {
        NamedConnection defaults(QStringLiteral("KeymapTemp"), QLatin1String(AppDbFiles::kDefault));
        QSqlQuery read(defaults.database());
        // A default database without the column has nothing to give.
        if (defaults.isOpen()
            && execBound(read,
                         QStringLiteral("select appName, %1 from keymappings where %1 != ?;").arg(column),
                         { unset })) {
            while (read.next()) {
                const QString app = read.value(0).toString();
                // An empty name would be a prefix of every package and overwrite all rows.
                if (!app.isEmpty())
                    seeds.append(
                        { app,
                          asText ? QVariant(read.value(1).toString()) : QVariant(read.value(1).toInt()) });
            }
        }
    }
    // An exact prefix: "_" and "%" in a package name are plain letters.
    const QString update
        = QStringLiteral("update keymappings set %1 = ? where instr(appName, ?) == 1;").arg(column);
    // instr counts from 1, so == 1 means the name begins with the seed. A seed for com.tencent.ig
    // therefore also reaches com.tencent.iglite; where two seeds match a row, the one read later
    // wins.
    for (const auto &seed : qAsConst(seeds)) {
        if (!execBound(query, update, { seed.second, seed.first }))
            return false;
    }
    // Also true when the default database could not be opened or lacks the column: the rows then
    // keep the column's default and the step still completes.
    return true;
}

// Expects a prepared query with its values bound, which exec() runs again unchanged. There is no
// pause between attempts; any waiting comes from the connection's busy timeout. With attempts of 0
// nothing is executed and the result is false.
bool AppDbManager::execWithBusyRetry(QSqlQuery &query, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (query.exec())
            return true;
        // SQLITE_BUSY; anything else will not change by trying again.
        if (query.lastError().nativeErrorCode().toInt() != 5)
            return false;
    }
    return false;
}

namespace {
// The pattern must cover the whole name: "old_db" passes, while "1a", "a-b" and an empty name do
// not.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression identifier(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
    return identifier.match(name).hasMatch();
}
} // namespace

bool AppDbManager::attachDatabase(QSqlQuery &query, const QString &path, const QString &alias)
{
    // The alias goes into the statement as text and must be a plain identifier, while the path is
    // bound. SQLite would take a missing file for a new, empty database, so the file has to exist
    // beforehand.
    if (!isIdentifier(alias) || !QFileInfo(path).isFile())
        return false;
    return execBound(query, QStringLiteral("attach database ? as %1").arg(alias), { path });
}

// Uses the same alias check as attachDatabase; the outcome of the detach is left in the query.
void AppDbManager::detachDatabase(QSqlQuery &query, const QString &alias)
{
    if (isIdentifier(alias))
        query.exec(QStringLiteral("detach %1").arg(alias));
}

// For a null model or a call from another thread the query has no valid connection, so its
// statements fail instead of reaching the database.
QSqlQuery AppDbManager::localQuery(QSqlTableModel *model) const
{
    // The user's database belongs to the thread that opened it.
    if (!model || QThread::currentThread() != thread())
        return QSqlQuery(QSqlDatabase());
    // Finishes the model's own select first, since rows left unread would keep a read lock while
    // the new query writes.
    fetchAllRows(model);
    return QSqlQuery(model->database());
}

// Gives 0 when first is the same or newer, 1 when its major part is older and 2 when only the
// minor part is. "1.9" against "2.0" gives 1, "1.6" against "1.10" gives 2, and "2.0" against
// "1.9" gives 0.
int compareVersion(const QString &first, const QString &second)
{
    // Parts are compared as numbers, so 10 is above 6. A missing or non-numeric part counts as 0,
    // and a third part is ignored: "1.2.3" and "1.2.9" are equal.
    const auto parts = [](const QString &version) {
        const QStringList split = version.split(QLatin1Char('.'));
        return qMakePair(split.value(0).toInt(), split.value(1).toInt());
    };
    const auto a = parts(first);
    const auto b = parts(second);
    if (a.first > b.first)
        return 0;
    if (a.first < b.first)
        return 1;
    return a.second < b.second ? 2 : 0;
}
