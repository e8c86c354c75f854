// The keymappings_desc table: the texts of a configuration.
#include "database/AppDbManager.h"

#include "database/DbConnections.h"
#include "database/KeymapDescColumns.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "storage/DatabaseHelpers.h"

#include <QSqlQuery>
#include <QSqlTableModel>
#include <QThread>

namespace {
// A configuration's texts in a mode that takes any of them.
constexpr int kAnyConfigurationMode = 2;

// "cn" and "en" match only themselves; another language also takes English.
QString descLanguageFilter(const QString &language, QVariantList &values)
{
    // Each filter appends its value while it returns its text. They must therefore be called in
    // the order in which their texts appear in the statement, or the values land on the wrong
    // placeholders.
    values << boundText(language);
    if (language == QLatin1String("cn") || language == QLatin1String("en"))
        return QStringLiteral("and language == ?");
    return QStringLiteral("and (language == ? or language == 'en')");
}

QString descNameFilter(const QString &name, QVariantList &values)
{
    values << boundText(name);
    return QStringLiteral("and cfgName == ? ");
}

} // namespace

// Creates the model on first use. Other threads get null because a QObject child must be created
// in its parent's thread, and Qt allows a database connection to be used only in the thread that
// opened it.
QSqlTableModel *AppDbManager::keymapDescModel()
{
    if (QThread::currentThread() != thread())
        return nullptr;
    if (!keymapDescTableModel) {
        const QString local = QLatin1String(QSqlDatabase::defaultConnection);
        // The false argument fetches the existing default connection without trying to open it.
        keymapDescTableModel = new QSqlTableModel(this, QSqlDatabase::database(local, false));
        keymapDescTableModel->setTable(QStringLiteral("keymappings_desc"));
    }
    // Runs on each call, not just the first, so even the small queries below pay for it when they
    // go through this model.
    fetchAllRows(keymapDescTableModel);
    return keymapDescTableModel;
}

QStringList AppDbManager::keymapDescColumns() const
{
    return KeymapDescColumns::names();
}

// Package, name and mode form the key. The language is not part of it, so a row in another
// language also counts as present.
bool AppDbManager::hasKeymapDesc(const KeyMappingConfig &record)
{
    QSqlQuery query = localQuery(keymapDescModel());
    return execBound(
               query,
               QStringLiteral("select pkgName from keymappings_desc where pkgName == ? and cfgName == ? and "
                              "operateMode == ? limit 1;"),
               { boundText(record.getAppName()), boundText(record.getName()), record.getMouseNavi() })
        && query.next();
}

bool AppDbManager::insertKeymapDesc(const KeyMappingConfig &record)
{
    QSqlQuery query = localQuery(keymapDescModel());
    // The statement is built from names() and filled from rowValues(), so both lists in
    // KeymapDescColumns need the same length and order.
    if (!query.prepare(insertStatement(QStringLiteral("keymappings_desc"), KeymapDescColumns::names())))
        return false;
    return execRowWrite(query, KeymapDescColumns::rowValues(record));
}

bool AppDbManager::updateKeymapDesc(const KeyMappingConfig &record)
{
    const QString set = setClause(KeymapDescColumns::names());
    QSqlQuery query = localQuery(keymapDescModel());
    if (!query.prepare(
            QStringLiteral(
                "update keymappings_desc set %1 where pkgName == ? and cfgName == ? and operateMode == ?;")
                .arg(set)))
        return false;
    // The row values fill the set clause, and the second list follows them to fill the three
    // conditions.
    return execRowWrite(
        query, KeymapDescColumns::rowValues(record),
        { boundText(record.getAppName()), boundText(record.getName()), record.getMouseNavi() });
}

// A lookup that fails also reads as "not there" and leads to an insert.
bool AppDbManager::saveKeymapDesc(const KeyMappingConfig &record)
{
    return hasKeymapDesc(record) ? updateKeymapDesc(record) : insertKeymapDesc(record);
}

// In mode 2 the name is ignored and any configuration's texts are accepted; the other modes need
// the exact name. The record is left alone when nothing is found.
bool AppDbManager::loadKeymapDesc(KeyMappingConfig &record, const QString &language)
{
    // The values must end up as package, mode, language and, where used, name. For language "fr"
    // in mode 2 they are {package, 2, "fr"}, and the name filter is empty.
    QVariantList values { boundText(record.getAppName()), record.getMouseNavi() };
    const QString languageFilter = descLanguageFilter(language, values);
    const QString nameFilter = record.getMouseNavi() == kAnyConfigurationMode
        ? QString()
        : descNameFilter(record.getName(), values);
    QSqlQuery query = localQuery(keymapDescModel());
    if (!execBound(
            query,
            QStringLiteral(
                "select * from keymappings_desc where pkgName == ? and operateMode == ? %1 %2 limit 1;")
                .arg(languageFilter, nameFilter),
            values)
        || !query.next())
        return false;
    KeymapDescColumns::readRow(SqlRow(query), &record);
    return true;
}

// The shared reader takes a writable record, so it gets a copy. With both flags false it only
// checks for a row and neither reads nor saves texts.
bool AppDbManager::hasDefaultKeymapDesc(const KeyMappingConfig &record)
{
    KeyMappingConfig probe = record;
    return readDefaultKeymapDesc(&probe, record.getLanguage(), QStringLiteral("DefKmDesc"), false, false);
}

bool AppDbManager::loadDefaultKeymapDesc(KeyMappingConfig &record, const QString &language, bool saveLocally)
{
    return readDefaultKeymapDesc(&record, language, QStringLiteral("LoadKmDesc"), true, saveLocally);
}

// Tries the record's package and then its parents in the default database. The name has to match
// in each mode here, unlike in loadKeymapDesc(), where mode 2 accepts any.
bool AppDbManager::readDefaultKeymapDesc(KeyMappingConfig *record, const QString &language,
                                         const QString &connection, bool readRow, bool saveLocally)
{
    // The loader looks for a shipped configuration under its stored name.
    const QString name = readRow ? translateConfigName(record->getName(), true) : record->getName();
    for (QString package = record->getAppName(); !package.isEmpty();
         package = KeyMappingCache::parentPackageName(package)) {
        bool found = false;
        {
            // The inner block ends the query and then its connection before the texts are saved
            // through the local database or the next package is tried.
            NamedConnection defaults(connection, QLatin1String(AppDbFiles::kDefault));
            QSqlQuery query(defaults.database());
            // Rebuilt for each package because the filters append to it; a reused list would grow
            // past the placeholders.
            QVariantList values { boundText(package), record->getMouseNavi() };
            const QString languageFilter = descLanguageFilter(language, values);
            const QString nameFilter = descNameFilter(name, values);
            const QString statement = QStringLiteral("select %1 from keymappings_desc where pkgName == ? and "
                                                     "operateMode == ? %2 %3 limit 1;")
                                          .arg(readRow ? QStringLiteral("*") : QStringLiteral("pkgName"),
                                               languageFilter, nameFilter);
            found = defaults.isOpen() && execBound(query, statement, values) && query.next();
            if (found && readRow)
                KeymapDescColumns::readRow(SqlRow(query), record);
        }
        if (found) {
            // Under the record's own package, so the next local read finds it.
            if (readRow && saveLocally)
                saveKeymapDesc(*record);
            return true;
        }
    }
    return false;
}
