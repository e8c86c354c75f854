#pragma once

#include "phone_model/CloudFileInfo.h"

#include <QList>
#include <QString>

#include <array>

// The cloud file page's own copy of the storage's files: merges a new list
// keeping selections, filters by class button and search text and sorts
// stably. Owns its records; no widgets, main thread only.
class CloudFileList
{
public:
    // Class buttons, top to bottom.
    enum Button { AllFiles, AppFiles, ImageFiles, OtherFiles, UnfinishedFiles };
    enum SortType { ByName = 1, ByType = 2, ByTime = 3, BySize = 4 };

    CloudFileList() = default;
    ~CloudFileList();
    CloudFileList(const CloudFileList &) = delete;
    CloudFileList &operator=(const CloudFileList &) = delete;

    // 0 packages, 1 pictures, 2 documents, 4 unfinished, 3 any other.
    static int fileClass(const QString &name);
    static bool passes(int button, int fileClass);

    // Keeps the records whose name is still listed (with the new size and
    // time, the selection kept), drops the others, appends the new ones in
    // the list's order.
    void merge(const QList<CloudFileInfo> &files);
    // Frees the first record of that name; false when none.
    bool remove(const QString &name);
    void clear();

    // The files the button and the search text (case-insensitive substring)
    // pass, stably sorted.
    QList<CloudFileInfo *> shown(int button, const QString &filter, int sortType, Qt::SortOrder order) const;
    // Per button.
    std::array<int, 5> counts() const;
    qint64 usedBytes() const;
    const QList<CloudFileInfo *> &all() const { return m_all; }

    // "%1B", then KB, MB, GB with two decimals while above 1024.
    static QString sizeText(qint64 bytes);
    // Whole MiB of the quota still free (a quota of 0 counts as 1).
    static qint64 freeMiB(qint64 usedBytes, int quotaMiB);

private:
    QList<CloudFileInfo *> m_all;
};
