// The clipboard history and the favourite map positions of the side dialogs.
#include "database/AppDbManager.h"

#include "database/DbConnections.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlTableModel>

namespace {
// The query must still hold its failed statement when this is called, because lastError()
// describes the latest one. noquote() prints the driver's text without added quotation marks.
void logFailure(const char *prefix, const QSqlQuery &query)
{
    qDebug().noquote() << prefix << query.lastError().text();
}
} // namespace

// On success the new row's id is written back into info as decimal text, so the same object can go
// straight to updateClipboard() or deleteClipboard(). On failure info stays unchanged.
bool AppDbManager::insertClipboard(ClipboardInfo &info)
{
    QSqlQuery query = localQuery(clipboardTableModel);
    if (!execBound(query, QStringLiteral("insert into clipboard (clipboard,lock) values(?,?);"),
                   { boundText(info.content), info.lock })) {
        logFailure("insertClipboard error: ", query);
        return false;
    }
    if (!succeeded(query))
        return false;
    info.id = QString::number(query.lastInsertId().toLongLong());
    return true;
}

bool AppDbManager::updateClipboard(const ClipboardInfo &info)
{
    QSqlQuery query = localQuery(clipboardTableModel);
    // Values are bound by position: text, lock, then the id for the where clause. Reordering the
    // columns means reordering the list as well.
    if (!execBound(query, QStringLiteral("update clipboard set clipboard = ?, lock = ? where id == ?;"),
                   { boundText(info.content), info.lock, boundText(info.id) })) {
        logFailure("updateClipboard error: ", query);
        return false;
    }
    return succeeded(query);
}

// Unlike the insert and the update, this does not consult succeeded(). An id that matches no row
// is not reported apart from a real delete.
bool AppDbManager::deleteClipboard(const QString &id)
{
    QSqlQuery query = localQuery(clipboardTableModel);
    if (!execBound(query, QStringLiteral("delete from clipboard where id == ?"), { boundText(id) })) {
        logFailure("deleteClipboard error: ", query);
        return false;
    }
    return true;
}

// The statement has no order by, so callers must not rely on a particular row order. A failed
// select and an empty table both give an empty list.
QList<ClipboardInfo> AppDbManager::clipboardList()
{
    QList<ClipboardInfo> list;
    QSqlQuery query = localQuery(clipboardTableModel);
    if (!query.exec(QStringLiteral("select id, clipboard, lock from clipboard;"))) {
        logFailure("ClipboardInfo failed: ", query);
        return list;
    }
    while (query.next()) {
        ClipboardInfo info;
        info.id = QString::number(query.value(0).toLongLong());
        info.content = query.value(1).toString();
        info.lock = query.value(2).toBool();
        list.append(info);
    }
    return list;
}

// The caller supplies pointId here, whereas a clipboard row gets its id from the database.
// updatePos() and deletePos() find the row by this value later.
bool AppDbManager::insertPos(const PositionInfo &info)
{
    QSqlQuery query = localQuery(favposTableModel);
    if (!execBound(query, QStringLiteral("insert into favpos (pointid,vmname,posname,lat,lng) values(?,?,?,?,?);"),
                   { boundText(info.pointId), boundText(info.vmName), boundText(info.posName), info.lat, info.lng })) {
        logFailure("insertPos error: ", query);
        return false;
    }
    return succeeded(query);
}

bool AppDbManager::updatePos(const PositionInfo &info)
{
    QSqlQuery query = localQuery(favposTableModel);
    // pointid serves only as the key and is not rewritten. Its value therefore comes last in the
    // list, matching the where clause.
    if (!execBound(query,
                   QStringLiteral("update favpos set vmname = ?, posname = ?, lat = ?, lng = ? where pointid == ?;"),
                   { boundText(info.vmName), boundText(info.posName), info.lat, info.lng, boundText(info.pointId) })) {
        logFailure("updatePos error: ", query);
        return false;
    }
    return succeeded(query);
}

bool AppDbManager::deletePos(const QString &pointId)
{
    QSqlQuery query = localQuery(favposTableModel);
    if (!execBound(query, QStringLiteral("delete from favpos where pointid == ?"), { boundText(pointId) })) {
        logFailure("deletePos error: ", query);
        return false;
    }
    return true;
}

// An empty vmName means the positions of all machines; otherwise only rows with exactly that name
// are returned.
QList<PositionInfo> AppDbManager::getPositionInfo(const QString &vmName)
{
    QList<PositionInfo> list;
    QSqlQuery query = localQuery(favposTableModel);
    const bool ran = vmName.isEmpty()
        ? query.exec(QStringLiteral("select pointid, vmname, posname, lat, lng from favpos;"))
        : execBound(query, QStringLiteral("select pointid, vmname, posname, lat, lng from favpos where vmname == ?;"),
                    { vmName });
    if (!ran) {
        logFailure("getPositionInfo failed: ", query);
        return list;
    }
    // The braces fill PositionInfo by position, so the column order in both select statements has
    // to stay pointid, vmname, posname, lat, lng.
    while (query.next())
        list.append({ query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toDouble(), query.value(4).toDouble() });
    return list;
}
