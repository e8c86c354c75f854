#pragma once

#include <QString>

// One saved ADB command.
struct AdbRecordInfo
{
    qint64 id = 0;
    QString title;
    QString content;
};
