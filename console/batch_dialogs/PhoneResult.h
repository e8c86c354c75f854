#pragma once

#include <QString>

// One phone's outcome for one item of a batch.
struct PhoneResult
{
    QString uuid;
    int status = -1; // -1 no result yet, 0 failed, 1 done
};
