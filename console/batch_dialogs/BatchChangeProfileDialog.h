#pragma once

#include "batch_dialogs/BatchDialogStandIn.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Asks how the given phones get a new device profile: random parameters, or
// one imported profile code per phone. Filled in by its own work: until then
// the answer is the one set with setChoice.
class BatchChangeProfileDialog : public BatchDialogStandIn
{
    Q_OBJECT
public:
    BatchChangeProfileDialog(const QStringList &uuids, QWidget *parent);

    // True when imported codes were chosen instead of random parameters.
    bool isCustomizeProfile() const;
    // (uuid, code) per phone in the order given; the codes are empty unless
    // imported codes were chosen.
    QList<QPair<QString, QString>> deviceProfiles() const;

    static void setChoice(bool customize, const QStringList &codes);

private:
    QStringList m_uuids;
};
