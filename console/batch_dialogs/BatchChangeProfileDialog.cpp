#include "batch_dialogs/BatchChangeProfileDialog.h"

namespace {
struct Choice
{
    bool customize = false;
    QStringList codes;
};

Choice &choice()
{
    static Choice chosen;
    return chosen;
}
} // namespace

BatchChangeProfileDialog::BatchChangeProfileDialog(const QStringList &uuids, QWidget *parent)
    : BatchDialogStandIn(QStringLiteral("BatchChangeProfileDialog"), uuids, -1, parent)
    , m_uuids(uuids)
{
}

bool BatchChangeProfileDialog::isCustomizeProfile() const
{
    return choice().customize;
}

QList<QPair<QString, QString>> BatchChangeProfileDialog::deviceProfiles() const
{
    QList<QPair<QString, QString>> profiles;
    for (int i = 0; i < m_uuids.size(); ++i)
        profiles.append({ m_uuids.at(i), choice().customize ? choice().codes.value(i) : QString() });
    return profiles;
}

void BatchChangeProfileDialog::setChoice(bool customize, const QStringList &codes)
{
    choice().customize = customize;
    choice().codes = codes;
}
