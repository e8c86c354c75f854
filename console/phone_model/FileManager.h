#pragma once

#include "phone_model/CloudFileInfo.h"

#include <QByteArray>
#include <QList>
#include <QObject>

// The list of the account's cloud files, as the storage phone last answered.
// Lives on the GUI thread; the list is read there after
// sig_loadCloudFileFinished.
class FileManager : public QObject
{
    Q_OBJECT
public:
    static FileManager *getInstance();

    // The file-list answer: lines of name###size###time; lines with fewer
    // than three fields are skipped.
    static QList<CloudFileInfo> parseFileList(const QByteArray &answer);

    void clearFileInfo();
    // Replaces the list with the parsed answer on this object's thread and
    // then signals; callable from any thread.
    void applyAnswer(const QByteArray &answer);

    QList<CloudFileInfo> fileInfoList;

signals:
    void sig_loadCloudFileFinished();

public slots:
    void reloadFileInfo();

private:
    FileManager();
};

// Whether a file with this suffix (no dot, case-sensitive) is of the given
// kind: 0 packages, 1 pictures, 2 documents, 4 "yc!", 3 any other, 5 all.
bool matchFileType(const QString &suffix, int type);
