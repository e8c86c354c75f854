#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

class ItemInfo;

// Stands in for a batch dialog of the preview grid until the dialog itself is
// filled in by its own work: it shows nothing, records how it was opened and
// answers exec() with the result chosen for its kind (Rejected unless a test
// chose another). GUI thread only.
class BatchDialogStandIn : public RodeBaseDialog
{
    Q_OBJECT
public:
    struct Opening
    {
        QString kind; // the dialog's class name
        QStringList uuids; // the phones it was given
        int mode = -1; // the uninstall dialog's mode
        QWidget *parent = nullptr;
    };

    ~BatchDialogStandIn() override;

    int exec() override;

    static void setNextResult(const QString &kind, int result);
    static QList<Opening> openings();
    // Forgets the openings and the chosen results.
    static void reset();

protected:
    BatchDialogStandIn(const QString &kind, const QStringList &uuids, int mode, QWidget *parent);
    static QStringList uuidsOf(const QList<ItemInfo *> &phones);

private:
    QString m_kind;
};
