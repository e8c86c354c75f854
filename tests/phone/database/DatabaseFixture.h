#pragma once

// The phone window database's tests: their files are built from SQL texts
// (the default database from the checked-in one) and read back through a
// connection of their own.

#include "DefaultDbScript.h"
#include "TempAppFolder.h"
#include "storage/DatabaseHelpers.h"
#include "storage/SQLiteCipherDriver.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTranslator>
#include <QVariantList>

namespace DatabaseFixture {

// The shown form of the stored name "Default" while ShownDefaultName is
// installed: unlike the English text it differs from the stored form.
inline const QString kShownDefault = QStringLiteral("Standard 默认");

class ShownDefaultName : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char * = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, "AppDbManager") == 0 && qstrcmp(source, "Lb_Default") == 0)
            return kShownDefault;
        return QString();
    }
};

inline QString localPath(const TempAppFolder &folder)
{
    return folder.filePath(QStringLiteral("Cloud.db"));
}

inline QString defaultPath(const TempAppFolder &folder)
{
    return folder.filePath(QStringLiteral("RaVadurDef.db"));
}

// A file at path from sql, keyed with key (plain when empty).
inline bool buildFile(const QString &path, const QString &sql, const QString &key = getDatabasePassword())
{
    QString error;
    const bool built = DefaultDbScript::build(path, sql, key, &error);
    if (!built)
        qWarning().noquote() << "fixture not built:" << error;
    return built;
}

// The shipped default database, with extra statements after it.
inline bool buildDefaults(const TempAppFolder &folder, const QString &extra = QString(),
                          const QString &key = getDatabasePassword())
{
    return buildFile(defaultPath(folder), DefaultDbScript::sql() + QLatin1Char('\n') + extra, key);
}

// The rows one statement gives on a file opened with key; an empty list when
// the file does not open with it or the statement fails (ok tells which).
inline QList<QVariantList> rows(const QString &path, const QString &statement,
                                const QString &key = getDatabasePassword(), bool *ok = nullptr)
{
    static QAtomicInt serial;
    const QString name = QStringLiteral("DatabaseFixture-%1").arg(serial.fetchAndAddRelaxed(1));
    QList<QVariantList> out;
    bool ran = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(new SQLiteCipherDriver, name);
        db.setDatabaseName(path);
        db.setPassword(key);
        if (QFile::exists(path) && db.open()) {
            QSqlQuery query(db);
            ran = query.exec(statement);
            while (ran && query.next()) {
                QVariantList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row << query.value(i);
                out << row;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (ok)
        *ok = ran;
    return out;
}

inline QVariant scalar(const QString &path, const QString &statement,
                       const QString &key = getDatabasePassword())
{
    const QList<QVariantList> found = rows(path, statement, key);
    return found.isEmpty() ? QVariant() : found.first().value(0);
}

inline QStringList columnsOf(const QString &path, const QString &table,
                             const QString &key = getDatabasePassword())
{
    QStringList names;
    for (const QVariantList &row : rows(path, QStringLiteral("pragma table_info(%1);").arg(table), key))
        names << row.value(1).toString();
    return names;
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace DatabaseFixture
