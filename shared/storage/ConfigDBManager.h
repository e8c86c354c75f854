#pragma once

#include "devod_global.h"

#include "storage/AdbRecordInfo.h"
#include "storage/LoginHistoryInfo.h"
#include "storage/MsgInfo.h"

#include <QList>
#include <QObject>
#include <QSqlError>
#include <QString>

class QSqlQuery;
class QSqlTableModel;

// Owns Config.db in the working folder: the console's login histories,
// current accounts, messages and saved ADB commands, enciphered with
// getDatabasePassword(). One instance per process; it takes no lock, so its
// callers use it from the thread that created it.
class DEVOD_EXPORT ConfigDBManager : public QObject
{
    Q_OBJECT
public:
    static ConfigDBManager *getConfigManager();

    // Opens (and creates or repairs) Config.db; on failure posts
    // "DATABASE_INIT_ERROR" and every later operation fails.
    ConfigDBManager();
    // The process's instance is never destroyed; tests remove theirs to start
    // over, which also drops the connection.
    ~ConfigDBManager() override;

    QSqlError initDb();
    void createUserLoginTable(QSqlQuery *query);
    void createCurrentUserTable(QSqlQuery *query);
    void createChildLoginTable(QSqlQuery *query);
    void createCurrentChildTable(QSqlQuery *query);
    void createMsgboxTable(QSqlQuery *query);
    void createAdbTable(QSqlQuery *query);
    void fetchMoreRec(QSqlTableModel *model);

    bool addUserInfo(QString username, QString password);
    bool addChildInfo(QString username, QString password);
    bool removeUserInfo(QString username);
    bool removeChildInfo(QString username);
    bool clearUserHistory();
    bool clearChildHistory();
    QList<LoginHistoryInfo> getUserHistoryList();
    QList<LoginHistoryInfo> getChildHistoryList();
    bool getCurrentUserInfo(QString *phonenum, QString *username, QString *password, QString *token,
                            bool *save);
    bool updateCurrentUserInfo(QString phonenum, QString username, QString password, QString token,
                               bool save);
    bool getCurrentChildInfo(QString *username, QString *childuuid, QString *password, QString *token,
                             bool *save);
    bool updateCurrentChildInfo(QString username, QString childuuid, QString password, QString token,
                                bool save);

    bool updateMsg(const MsgInfo &msg, QString userName);
    bool setMsgRead(const QString &newsid, QString userName);
    bool setDelMsgFlag(const QString &newsid, QString userName);
    void getLocalMsgInfo(QList<MsgInfo> &list, QString userName);

    bool addAdbRecord(QString title, QString content, qint64 *id);
    bool removeAdbRecord(qint64 id);
    bool updateAdbRecord(const AdbRecordInfo &record);
    bool clearAdbTable();
    bool getAdbCommands(QList<AdbRecordInfo> &list);

    static ConfigDBManager *m_pDbManager;

private:
    bool addHistoryEntry(QSqlTableModel *model, const QString &username, const QString &password,
                         const char *logPrefix);
    bool removeHistoryEntry(QSqlTableModel *model, const QString &username, const char *logPrefix);
    bool clearTable(QSqlTableModel *model, const char *logPrefix);
    QList<LoginHistoryInfo> readHistory(QSqlTableModel *model, bool child);
    bool setMsgFlag(const QString &column, const QString &newsid, const QString &userName);

    QString m_dbPath;
    qint32 m_maxSavedAccount;
    QSqlTableModel *m_loginInfoModel = nullptr;
    QSqlTableModel *m_currentUserModel = nullptr;
    QSqlTableModel *m_childLoginInfoModel = nullptr;
    QSqlTableModel *m_currentChildModel = nullptr;
    QSqlTableModel *m_msgboxModel = nullptr;
    QSqlTableModel *m_adbCommandsModel = nullptr;
};
