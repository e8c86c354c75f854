#pragma once

#include "batch_dialogs/BatchDialogStandIn.h"

#include <QStringList>

// Lets the user check, among the account's expired phones, those to remove
// for good; the opener reads the choice. Filled in by its own work: until
// then the choice is the one set with setChoice.
class BatchDestoryDialog : public BatchDialogStandIn
{
    Q_OBJECT
public:
    explicit BatchDestoryDialog(QWidget *parent);

    // The uuids of the checked rows, in row order.
    QStringList selectedUuids() const;

    static void setChoice(const QStringList &uuids);
};
