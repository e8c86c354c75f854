#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One file of the account's cloud storage as the storage phone lists it.
struct CloudFileInfo
{
    QString name;
    qint64 size = 0;
    QDateTime time;
    bool selected = false; // ticked in a file list view
};

// Views carry pointers to the records of FileManager's list in variants.
Q_DECLARE_METATYPE(CloudFileInfo *)
