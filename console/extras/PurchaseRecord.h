#pragma once

#include <QString>

// One order of the purchase history, as the service sends it.
struct PurchaseRecord
{
    QString orderno;
    QString amount;
    QString subject;
    QString count;
    QString duration;
    QString paid;
    QString paidcolor;
    QString paidtime;
    QString paytype;
};
