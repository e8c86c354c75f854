#pragma once

#include "database/ClipboardInfo.h"
#include "database/KeyDescription.h"
#include "database/PositionInfo.h"
#include "keymap/JoystickConfig.h"
#include "keymap/KeymapStore.h"
#include "keymap/MobaConfig.h"
#include "keymap/ShootExtras.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

class KeyMappingConfig;
class QSqlQuery;
class QSqlTableModel;

// The phone window's databases, every statement of them: the user's
// "Cloud.db" (key mappings, their descriptions, gamepad configurations,
// clipboard history, favourite positions), the former "Rode.db" it is made
// from once, and the default "RaVadurDef.db" that the console downloads. All
// live in the installation folder and are enciphered with the database key,
// plain files in place at start-up.
//
// The user's database is Qt's default connection, made and used on the
// thread that created the manager (the GUI thread). Every other access opens
// a connection under a fixed name for one call, so the readers of the default
// database also serve macro threads. Names and values are bound, never put
// into statement text; table and column names come from fixed lists.
//
// Failures show only in results (false, an empty list, an invalid value, an
// untouched record). A start-up that cannot use "Cloud.db" posts
// "DATABASE_INIT_ERROR" with its text, logs it, and leaves the file as it was.
class AppDbManager : public QObject, public KeymapStore
{
    Q_OBJECT
public:
    static AppDbManager *getInstance();

    // The window uses getInstance(); tests make one per case in a folder of
    // their own.
    explicit AppDbManager(QObject *parent = nullptr);
    ~AppDbManager() override;

    // Executes a prepared statement, again at once while SQLite answers busy
    // (each attempt waits the driver's busy time-out first), at most attempts
    // times in all.
    static bool execWithBusyRetry(QSqlQuery &query, int attempts);
    // Attaches an existing file (never makes one) under alias; SQLite opens
    // it with the key of the query's own database.
    static bool attachDatabase(QSqlQuery &query, const QString &path, const QString &alias);
    static void detachDatabase(QSqlQuery &query, const QString &alias);
    // For a column an upgrade added: every default row whose value differs
    // from defaultValue gives it to the local rows of its app and of the apps
    // whose names begin with that app's name (query is on the local file).
    // False only when a local write failed.
    static bool seedColumnFromDefault(QSqlQuery &query, const QString &column, const QVariant &defaultValue,
                                      bool asText);

    // ---- keymappings: one row per app, configuration name and navigation mode
    QStringList keymapColumns() const;
    bool insertKeymap(const KeyMappingConfig &record);
    bool updateKeymap(const KeyMappingConfig &record);
    bool hasKeymapRow(const QString &appName, const QString &name, int mouseNavi);
    bool hasKeymapRow(const KeyMappingConfig &record);
    // Inserts or rewrites the record's row (unmarked), then marks it current
    // when asked and written; true when the row was written.
    bool storeKeymap(const KeyMappingConfig &record, bool makeCurrent);
    // storeKeymap, then the descriptions when the default database has some
    // for the record.
    bool saveKeymap(const KeyMappingConfig &record, bool makeCurrent) override;
    // The mark belongs to the app: every other row of it, whatever its mode,
    // loses it.
    void setCurrentKeymap(const QString &appName, const QString &name, int mouseNavi);
    bool loadCurrentKeymap(const QString &appName, KeyMappingConfig *record);
    QVariant keymapField(const QString &appName, const QString &name, int mouseNavi,
                         const QString &column) override;
    QVariant currentKeymapField(const QString &appName, const QString &column);
    bool updateCurrentKeymapField(const QString &appName, const QString &column, const QVariant &value);
    bool renameKeymapApp(const QString &fromApp, const QString &toApp) override;

    // ---- joystick: gamepad configurations by package and name
    bool loadCurrentJoystickConfig(const QString &pkgName, JoystickConfig *record) override;
    // An empty name reads the package's first row.
    bool loadJoystickConfig(const QString &pkgName, const QString &name, JoystickConfig &record,
                            bool fromDefault) override;
    QStringList joystickConfigNames(const QString &pkgName, bool fromDefault) override;
    QVariant joystickField(const QString &pkgName, const QString &name, const QString &column) override;
    bool hasJoystickConfig(const QString &pkgName, const QString &name);
    QStringList joystickColumns() const;
    bool insertJoystickRow(const JoystickConfig &record);
    bool updateJoystickRow(const JoystickConfig &record);
    // Marks it current when asked, whether or not the write succeeded.
    bool saveJoystickConfig(const JoystickConfig &record, bool makeCurrent) override;
    // An empty configuration, inserted without looking for one of that name.
    bool createJoystickConfig(const QString &pkgName, const QString &name, bool makeCurrent) override;
    void setCurrentConfig(const QString &pkgName, const QString &name) override;
    bool deleteJoystickConfig(const QString &pkgName, const QString &name) override;
    bool renameJoystickConfig(const QString &pkgName, const QString &oldName,
                              const QString &newName) override;

    // ---- keymappings_desc: a configuration's texts, one local row per
    // configuration in the language stored last
    QSqlTableModel *keymapDescModel();
    QStringList keymapDescColumns() const;
    bool hasKeymapDesc(const KeyMappingConfig &record);
    bool insertKeymapDesc(const KeyMappingConfig &record);
    bool updateKeymapDesc(const KeyMappingConfig &record);
    bool saveKeymapDesc(const KeyMappingConfig &record);
    // "cn" and "en" match only themselves; any other language also English.
    // Mode 2 takes any configuration of the package.
    bool loadKeymapDesc(KeyMappingConfig &record, const QString &language) override;
    // In the default database under the record's package or its parents, in
    // the record's own language.
    bool hasDefaultKeymapDesc(const KeyMappingConfig &record);
    bool loadDefaultKeymapDesc(KeyMappingConfig &record, const QString &language, bool saveLocally) override;

    // ---- readers of the default database
    MobaConfig loadMobaConfig(const QString &pkgName) override;
    void mobaConfigPackages(QStringList &packages) override;
    void loadReadOnlyKeymapFields(const QString &appName, ShootExtras &extras) override;
    QString defaultKeyboardLayout();
    // Kept per mode and database for the process once not empty.
    QStringList defaultKeymapApps(int mode, bool fromDefault) override;
    // The package's texts in the scene; "zh" falls back to "cn", other
    // languages but "cn" and "en" to English.
    QList<KeyDescription> loadKeyDescription(const QString &pkgName, const QString &language, int scene);
    void loadGamepadConfig(QMap<QString, int> &timeouts) override;
    void loadAliasTable(QMap<QString, QString> &aliases) override;
    void loadTchsAlgorithm(QMap<QString, QMap<int, int>> &algorithms) override;
    // The first row of the statement run on file ("Cloud.db" or
    // "RaVadurDef.db") into the record under appName.
    bool readKeymapQuery(const QString &appName, KeyMappingConfig *record, const QString &statement,
                         const QVariantList &values, const QString &file);
    // The nearest package's row with the highest navigation mode.
    bool loadFirstKeymap(const QString &appName, KeyMappingConfig *record, const QString &file,
                         const QString &table);
    bool findKeymap(const QString &appName, KeyMappingConfig *record, const QString &file,
                    const QString &table, const QString &name, int mouseNavi);
    bool loadKeymap(const QString &appName, KeyMappingConfig &record, const QString &name, int mouseNavi,
                    bool fromDefault) override;
    // The app's shipped configuration, stored locally as current when asked.
    bool loadDefaultKeymap(const QString &appName, KeyMappingConfig *record, bool storeLocally);

    // ---- configuration management of the keymappings rows
    bool hasKeymap(const QString &appName) override;
    bool deleteAllKeymaps(const QString &appName) override;
    bool deleteKeymap(const QString &appName, const QString &name, int mouseNavi) override;
    // Renaming onto a name the app already has is the caller's to prevent.
    bool renameKeymap(const QString &appName, const QString &oldName, const QString &newName,
                      int mouseNavi) override;
    // Names as stored; those of the default database come from the nearest
    // package that has any, the local ones from the app alone.
    QStringList keymapNames(const QString &appName, bool fromDefault, int mouseNavi) override;
    // The name column of every row the statement gives on file.
    QStringList queryKeymapNames(const QString &statement, const QVariantList &values, const QString &file);
    QStringList findKeymapNames(const QString &appName, const QString &file, const QString &table,
                                int mouseNavi);
    // 1: the app has rows and the default database a newer major version;
    // 2: no rows, the default is marked precise_match and none fits the
    // screen's ratio; 0: nothing to do; -1: a failure, or no default for the
    // screen's ratio. defaultVersion (may be null) receives the default's
    // version, "1.0" when it has none.
    int compareWithDefault(const QString &appName, QString *defaultVersion);
    // Gives the app's rows the default rows' items while keeping the user's
    // own settings, and every row of the app the default version. All or
    // nothing: 0 when some row was refreshed, -1 when none was or a statement
    // failed (then everything stays as it was, to be tried again).
    int updateKeymapsFromDefault(const QString &appName, const QString &defaultTable,
                                 const QString &localTable);
    bool createTableFromDefault(const QString &table);

    // ---- exchange files: one app's configurations of modes 0 and 1, keyed
    // like the user's database
    bool exportKeymaps(const QString &appName, const QString &path) override;
    // Every configuration of the file, under new names, unmarked; all or
    // nothing. The package filters nothing.
    bool importKeymaps(const QString &appName, const QString &path) override;
    // Why the last export or import failed, for the log and the user.
    QString lastExchangeError() const { return m_exchangeError; }

    // ---- clipboard history and favourite map positions
    bool insertClipboard(ClipboardInfo &info);
    bool updateClipboard(const ClipboardInfo &info);
    bool deleteClipboard(const QString &id);
    QList<ClipboardInfo> clipboardList();
    bool insertPos(const PositionInfo &info);
    bool updatePos(const PositionInfo &info);
    bool deletePos(const QString &pointId);
    // An empty phone id gives the positions of every phone.
    QList<PositionInfo> getPositionInfo(const QString &vmName);

private:
    QSqlError initDatabases();
    QSqlError upgradeKeymappingsTable(QSqlQuery &query);
    QSqlError upgradeJoystickTable(QSqlQuery &query);
    static void createClipboardTable(QSqlQuery &query);
    static void createFavposTable(QSqlQuery &query);
    static void createJoystickTable(QSqlQuery &query);
    static void createKeymappingsTable(QSqlQuery &query);
    static void createKeymapDescTable(QSqlQuery &query);
    // A fresh statement on the user's database once the model has read
    // everything it started reading (an unfinished read would hold the file).
    QSqlQuery localQuery(QSqlTableModel *model) const;
    bool readDefaultKeymapDesc(KeyMappingConfig *record, const QString &language, const QString &connection,
                               bool readRow, bool saveLocally);

    QSqlTableModel *clipboardTableModel = nullptr;
    QSqlTableModel *favposTableModel = nullptr;
    QSqlTableModel *keymapTableModel = nullptr;
    QSqlTableModel *joystickTableModel = nullptr;
    QSqlTableModel *keymapDescTableModel = nullptr;
    const QString localDbPath;

    QString m_exchangeError;

    QMutex m_appListsMutex;
    // [fromDefault][mode]
    QStringList m_keymapApps[2][4];
};

// 1 when second is newer by its major number, 2 when newer within the same
// major number, 0 otherwise; parts that are no number count as 0.
int compareVersion(const QString &first, const QString &second);
