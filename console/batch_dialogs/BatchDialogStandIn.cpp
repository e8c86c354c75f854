/*
 * Keeps the openings and the chosen results in two function-local statics shared by all instances,
 * so a result set beforehand reaches whichever dialog of that kind is run.
 */
#include "batch_dialogs/BatchDialogStandIn.h"

#include "phone_model/ItemInfo.h"

#include <QHash>

namespace {
QList<BatchDialogStandIn::Opening> &recorded()
{
    static QList<BatchDialogStandIn::Opening> openings;
    return openings;
}

QHash<QString, int> &results()
{
    static QHash<QString, int> byKind;
    return byKind;
}
} // namespace

BatchDialogStandIn::BatchDialogStandIn(const QString &kind, const QStringList &uuids, int mode,
                                       QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
    , m_kind(kind)
{
    // Recorded on construction, so a dialog that is never run is listed too.
    recorded().append({ kind, uuids, mode, parent });
}

BatchDialogStandIn::~BatchDialogStandIn() = default;

int BatchDialogStandIn::exec()
{
    // Looked up but not removed: one setNextResult() holds for every later exec() of that kind
    // until reset().
    const int result = results().value(m_kind, QDialog::Rejected);
    setResult(result);
    return result;
}

void BatchDialogStandIn::setNextResult(const QString &kind, int result)
{
    results().insert(kind, result);
}

QList<BatchDialogStandIn::Opening> BatchDialogStandIn::openings()
{
    return recorded();
}

void BatchDialogStandIn::reset()
{
    recorded().clear();
    results().clear();
}

QStringList BatchDialogStandIn::uuidsOf(const QList<ItemInfo *> &phones)
{
    QStringList uuids;
    for (const ItemInfo *phone : phones)
        uuids << phone->guestuuid;
    return uuids;
}
